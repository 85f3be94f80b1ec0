; Firmware of a two-axis stepper controller. The host sends packets
; (a command byte, two argument bytes, a check byte); the command byte
; indexes a table of handlers that JP (HL) dispatches, after a bound
; check. Every handler returns to the packet loop through the address
; that the dispatcher pushed. Errors unwind the same way: the error
; routine pushes the loop's address and returns into it.
host_data   EQU 20H
host_status EQU 21H
motor_x     EQU 30H
motor_y     EQU 31H
limits      EQU 32H

ram         EQU 0C000H
packet      EQU ram             ; 4 bytes: command, low, high, check
pos_x       EQU ram + 4         ; word
pos_y       EQU ram + 6         ; word
phase_x     EQU ram + 8
phase_y     EQU ram + 9
speed       EQU ram + 10
errors      EQU ram + 11
stack_top   EQU 0C100H

        ORG  0
        DI
        LD   SP,stack_top
        JP   start
        DS   38H - $, 0

        ORG  38H
        RETI

start:  LD   HL,ram
        LD   B,16
clr:    LD   (HL),0
        INC  HL
        DJNZ clr
        LD   A,8
        LD   (speed),A
        CALL home

; The packet loop: read, check, dispatch. Handlers come back here
; through the pushed return address.
loop:   CALL get_packet
        JR   NZ,bad_check
        LD   HL,reply_ok
        PUSH HL
        LD   A,(packet)
        CP   (handlers_end - handlers) / 2
        JR   NC,bad_command
        ADD  A,A
        LD   E,A
        LD   D,0
        LD   HL,handlers
        ADD  HL,DE
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        LD   DE,(packet + 1)
        JP   (HL)

bad_command:
        POP  HL
        LD   A,1
        JR   fail
bad_check:
        LD   A,2
fail:   LD   HL,errors
        INC  (HL)
        CALL send
        LD   HL,loop
        PUSH HL
        RET

reply_ok:
        XOR  A
        CALL send
        JR   loop

handlers:
        DW   cmd_nop, cmd_home, cmd_move_x, cmd_move_y
        DW   cmd_speed, cmd_where, cmd_stat, cmd_jog
        DW   cmd_reset_errors, cmd_version
handlers_end:

; get_packet: four bytes from the host. Z when the check byte is the
; sum of the other three, complemented.
get_packet:
        LD   HL,packet
        LD   B,4
gp1:    IN   A,(host_status)
        RRA
        JR   NC,gp1
        IN   A,(host_data)
        LD   (HL),A
        INC  HL
        DJNZ gp1
        LD   HL,packet
        LD   A,(HL)
        INC  HL
        ADD  A,(HL)
        INC  HL
        ADD  A,(HL)
        CPL
        INC  HL
        CP   (HL)
        RET

; send: the byte in A to the host.
send:   PUSH AF
sd1:    IN   A,(host_status)
        AND  2
        JR   Z,sd1
        POP  AF
        OUT  (host_data),A
        RET

send_word:
        LD   A,L
        CALL send
        LD   A,H
        JR   send

cmd_nop:
        RET

cmd_home:
        CALL home
        RET

cmd_move_x:
        LD   HL,(pos_x)
        EX   DE,HL
        OR   A
        SBC  HL,DE
        RET  Z
        LD   C,motor_x
        LD   IX,phase_x
        CALL steps
        LD   HL,(packet + 1)
        LD   (pos_x),HL
        RET

cmd_move_y:
        LD   HL,(pos_y)
        EX   DE,HL
        OR   A
        SBC  HL,DE
        RET  Z
        LD   C,motor_y
        LD   IX,phase_y
        CALL steps
        LD   HL,(packet + 1)
        LD   (pos_y),HL
        RET

cmd_speed:
        LD   A,E
        OR   A
        JR   NZ,cs1
        INC  A
cs1:    LD   (speed),A
        RET

cmd_where:
        LD   HL,(pos_x)
        CALL send_word
        LD   HL,(pos_y)
        JP   send_word

cmd_stat:
        IN   A,(limits)
        CALL send
        LD   A,(errors)
        JP   send

cmd_jog:
        LD   A,E
        AND  1
        LD   C,motor_x
        LD   IX,phase_x
        JR   Z,jg1
        LD   C,motor_y
        LD   IX,phase_y
jg1:    LD   HL,1
        BIT  7,D
        JR   Z,jg2
        LD   HL,-1
jg2:    JP   steps

cmd_reset_errors:
        XOR  A
        LD   (errors),A
        RET

cmd_version:
        LD   HL,version
cv1:    LD   A,(HL)
        OR   A
        RET  Z
        CALL send
        INC  HL
        JR   cv1

; steps: HL signed steps on the motor at port C, whose phase is at (IX).
steps:  LD   A,H
        OR   L
        RET  Z
        BIT  7,H
        JR   Z,st_fwd
        LD   A,(IX+0)
        DEC  A
        JR   st_do
st_fwd: LD   A,(IX+0)
        INC  A
st_do:  AND  7
        LD   (IX+0),A
        PUSH HL
        LD   HL,half_steps
        ADD  A,L
        LD   L,A
        JR   NC,st1
        INC  H
st1:    LD   A,(HL)
        OUT  (C),A
        CALL wait
        POP  HL
        BIT  7,H
        JR   Z,st_dec
        INC  HL
        JR   steps
st_dec: DEC  HL
        JR   steps

wait:   LD   A,(speed)
        LD   B,A
wt1:    PUSH BC
        LD   B,0
wt2:    DJNZ wt2
        POP  BC
        DJNZ wt1
        RET

; home: drives both axes back until their limit switch closes.
home:   LD   C,motor_x
        LD   IX,phase_x
        LD   E,1
        CALL home_axis
        LD   C,motor_y
        LD   IX,phase_y
        LD   E,2
        CALL home_axis
        LD   HL,0
        LD   (pos_x),HL
        LD   (pos_y),HL
        RET
home_axis:
        IN   A,(limits)
        AND  E
        RET  NZ
        PUSH DE
        LD   HL,-1
        CALL steps
        POP  DE
        JR   home_axis

; The half-step sequence of the coils.
half_steps:
        DB   01H, 03H, 02H, 06H, 04H, 0CH, 08H, 09H
version:
        DB   'XY-STEP 1.3', 0
        DS   800H - $, 0
