; Controller ROM of a vending machine with six slots, a coin validator, a
; four-digit display and a keypad. Most of the ROM is data: a list of the
; set-up routines that start-up calls one after the other, a table of the
; state machine's handlers, the products (each with its name, price and
; motor), the messages and their table, the segment patterns of the
; display, a table of sines for the motor ramp, and the unused space,
; left 00 between the sections and FF at the end.
disp_digit  EQU 40H
disp_seg    EQU 41H
keypad      EQU 42H
coins       EQU 43H
motors      EQU 44H
lcd_data    EQU 48H
lcd_ctrl    EQU 49H

ram         EQU 8000H
state       EQU ram
credit      EQU ram + 1         ; word, in cents
selected    EQU ram + 3
digits      EQU ram + 4         ; 4 bytes: the display, segments
digit_now   EQU ram + 8
key_last    EQU ram + 9
timer       EQU ram + 10        ; word
stack_top   EQU 8100H

S_IDLE      EQU 0
S_CREDIT    EQU 1
S_VEND      EQU 2
S_CHANGE    EQU 3
S_FAULT     EQU 4

        ORG  0
        DI
        LD   SP,stack_top
        JP   reset
        DS   38H - $, 0

        ORG  38H
; The display is multiplexed from the 1 ms interrupt.
        PUSH AF
        PUSH HL
        LD   A,(digit_now)
        INC  A
        AND  3
        LD   (digit_now),A
        OUT  (disp_digit),A
        LD   HL,digits
        ADD  A,L
        LD   L,A
        LD   A,(HL)
        OUT  (disp_seg),A
        LD   HL,(timer)
        INC  HL
        LD   (timer),HL
        POP  HL
        POP  AF
        EI
        RETI

reset:  LD   HL,setup_list
rs1:    LD   E,(HL)
        INC  HL
        LD   D,(HL)
        INC  HL
        LD   A,D
        OR   E
        JR   Z,run
        PUSH HL
        EX   DE,HL
        CALL call_hl
        POP  HL
        JR   rs1

call_hl:
        JP   (HL)

; The state machine: each handler returns the next state in A.
run:    IM   1
        EI
rn1:    LD   A,(state)
        ADD  A,A
        LD   L,A
        LD   H,0
        LD   DE,state_handlers
        ADD  HL,DE
        LD   E,(HL)
        INC  HL
        LD   D,(HL)
        EX   DE,HL
        CALL call_hl
        LD   (state),A
        JR   rn1

        DS   0C0H - $, 0

; The routines that start-up runs, in order, to a 0.
setup_list:
        DW   setup_ram, setup_lcd, setup_motors, setup_coins, 0

state_handlers:
        DW   st_idle, st_credit, st_vend, st_change, st_fault

; The products: the address of the name, the price in cents, the motor.
products:
        DW   n_cola
        DW   120
        DB   01H
        DW   n_water
        DW   90
        DB   02H
        DW   n_juice
        DW   150
        DB   04H
        DW   n_crisps
        DW   110
        DB   08H
        DW   n_choc
        DW   130
        DB   10H
        DW   n_gum
        DW   60
        DB   20H
product_size EQU 5

; The coins by the validator's line: their value in cents.
coin_values:
        DW   5, 10, 20, 50, 100, 200
        DS   100H - $, 0

setup_ram:
        LD   HL,ram
        LD   B,16
sr1:    LD   (HL),0
        INC  HL
        DJNZ sr1
        RET

setup_lcd:
        LD   HL,lcd_init
        LD   B,lcd_init_end - lcd_init
sl1:    LD   A,(HL)
        OUT  (lcd_ctrl),A
        CALL wait_short
        INC  HL
        DJNZ sl1
        LD   A,0
        JP   show_message

setup_motors:
        XOR  A
        OUT  (motors),A
        RET

setup_coins:
        IN   A,(coins)
        LD   (key_last),A
        RET

st_idle:
        CALL read_coin
        JR   NC,si1
        LD   A,1
        CALL show_message
        LD   A,S_CREDIT
        RET
si1:    LD   A,S_IDLE
        RET

st_credit:
        CALL read_coin
        CALL show_credit
        CALL read_key
        CP   6
        JR   NC,sc1
        LD   (selected),A
        CALL product_at
        INC  HL
        INC  HL
        LD   E,(HL)
        INC  HL
        LD   D,(HL)
        LD   HL,(credit)
        OR   A
        SBC  HL,DE
        JR   C,sc2
        LD   (credit),HL
        LD   A,S_VEND
        RET
sc2:    LD   A,2
        CALL show_message
sc1:    LD   A,S_CREDIT
        RET

st_vend:
        LD   A,(selected)
        CALL product_at
        LD   E,(HL)
        INC  HL
        LD   D,(HL)
        EX   DE,HL
        CALL lcd_text
        EX   DE,HL
        INC  HL
        INC  HL
        INC  HL
        LD   C,(HL)
        CALL ramp_motor
        IN   A,(motors)
        AND  80H
        JR   Z,sv1
        LD   A,S_FAULT
        RET
sv1:    LD   A,S_CHANGE
        RET

st_change:
        LD   HL,(credit)
        LD   A,H
        OR   L
        JR   Z,sh1
        LD   A,3
        CALL show_message
        LD   HL,0
        LD   (credit),HL
sh1:    XOR  A
        CALL show_message
        LD   A,S_IDLE
        RET

st_fault:
        LD   A,4
        CALL show_message
        HALT
        LD   A,S_FAULT
        RET

; product_at: HL = the record of product A.
product_at:
        LD   L,A
        ADD  A,A
        ADD  A,A
        ADD  A,L
        LD   L,A
        LD   H,0
        LD   DE,products
        ADD  HL,DE
        RET

; read_coin: carry and the credit raised when a coin came in.
read_coin:
        IN   A,(coins)
        OR   A
        RET  Z
        LD   B,0
rc1:    RRA
        JR   C,rc2
        INC  B
        JR   rc1
rc2:    LD   A,B
        CP   6
        CCF
        RET  NC
        ADD  A,A
        LD   L,A
        LD   H,0
        LD   DE,coin_values
        ADD  HL,DE
        LD   E,(HL)
        INC  HL
        LD   D,(HL)
        LD   HL,(credit)
        ADD  HL,DE
        LD   (credit),HL
        SCF
        RET

; read_key: the key pressed since last time, 0..15; FFH for none.
read_key:
        IN   A,(keypad)
        LD   HL,key_last
        CP   (HL)
        LD   (HL),A
        JR   Z,rk1
        AND  0FH
        RET
rk1:    LD   A,0FFH
        RET

; show_credit: the credit on the four digits.
show_credit:
        LD   HL,(credit)
        LD   IX,digits + 3
        LD   B,4
sc3:    PUSH BC
        LD   C,10
        XOR  A
        LD   B,16
sc4:    ADD  HL,HL
        RLA
        CP   C
        JR   C,sc5
        SUB  C
        INC  L
sc5:    DJNZ sc4
        LD   DE,segments
        ADD  A,E
        LD   E,A
        LD   A,(DE)
        LD   (IX+0),A
        DEC  IX
        POP  BC
        DJNZ sc3
        RET

; ramp_motor: runs motor C up and down the sine ramp.
ramp_motor:
        LD   HL,sines
        LD   B,sines_end - sines
rm1:    LD   A,C
        OUT  (motors),A
        LD   A,(HL)
rm2:    DEC  A
        JR   NZ,rm2
        XOR  A
        OUT  (motors),A
        INC  HL
        DJNZ rm1
        RET

; show_message: message A on the text display.
show_message:
        ADD  A,A
        LD   L,A
        LD   H,0
        LD   DE,messages
        ADD  HL,DE
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
lcd_text:
        LD   A,01H
        OUT  (lcd_ctrl),A
        CALL wait_short
lt1:    LD   A,(HL)
        OR   A
        RET  Z
        OUT  (lcd_data),A
        INC  HL
        JR   lt1

wait_short:
        PUSH BC
        LD   B,100
ws1:    DJNZ ws1
        POP  BC
        RET

        DS   400H - $, 0

; The segments of 0 to 9 on the display (bit 0 is segment a).
segments:
        DB   3FH, 06H, 5BH, 4FH, 66H, 6DH, 7DH, 07H, 7FH, 6FH

lcd_init:
        DB   38H, 0CH, 06H, 01H
lcd_init_end:

; A quarter of a sine, 32 steps of 0 to 127: the motor's ramp up.
sines:  DB   0, 6, 12, 19, 25, 31, 37, 43, 49, 54, 60, 65, 71, 76, 81, 85
        DB   90, 94, 98, 102, 106, 109, 112, 115, 117, 120, 122, 123, 125, 126, 126, 127
sines_end:

messages:
        DW   m_welcome, m_credit, m_more, m_change, m_fault

m_welcome: DB 'INSERT COINS', 0
m_credit:  DB 'CHOOSE 1-6', 0
m_more:    DB 'NOT ENOUGH', 0
m_change:  DB 'TAKE CHANGE', 0
m_fault:   DB 'OUT OF ORDER', 0
n_cola:    DB 'COLA', 0
n_water:   DB 'WATER', 0
n_juice:   DB 'ORANGE JUICE', 0
n_crisps:  DB 'CRISPS', 0
n_choc:    DB 'CHOCOLATE', 0
n_gum:     DB 'CHEWING GUM', 0

        DS   800H - $, 0FFH
