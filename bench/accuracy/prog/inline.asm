; A small ROM that keeps data where a tracer does not expect it: strings
; right behind the restart that prints them, a jump table of command
; handlers reached only through JP (HL), a handler installed through a
; vector in RAM, and tables and fill between the routines.
uart    EQU  10H
vector  EQU  8000H
line    EQU  8002H

        ORG  0
        DI
        LD   SP,0
        JP   main
        DB   0FFH

; RST 08H: prints the string behind the restart and returns behind it.
        ORG  8
        EX   (SP),HL
        CALL print
        EX   (SP),HL
        RET
        DB   0FFH, 0FFH

; RST 10H: calls the routine whose address the vector holds.
        ORG  10H
        LD   HL,(vector)
        JP   (HL)
        DS   4, 0FFH

; print: writes the string at HL up to its zero, leaves HL behind it.
print:  LD   A,(HL)
        INC  HL
        OR   A
        RET  Z
        OUT  (uart),A
        JR   print

main:   RST  08H
        DB   'MONITOR 1.0', 0DH, 0AH, 0
        LD   HL,idle
        LD   (vector),HL
loop:   RST  08H
        DB   '> ', 0
        CALL getline
        LD   A,(line)
        SUB  'A'
        JR   C,bad
        CP   commands_end - commands
        JR   NC,bad
        ADD  A,A
        LD   E,A
        LD   D,0
        LD   HL,commands
        ADD  HL,DE
        LD   E,(HL)
        INC  HL
        LD   D,(HL)
        EX   DE,HL
        CALL jump_hl
        JR   loop
bad:    RST  08H
        DB   '?', 0DH, 0AH, 0
        RST  10H
        JR   loop

jump_hl: JP  (HL)

getline: LD  HL,line
        LD   B,40
gl1:    IN   A,(uart)
        CP   0DH
        JR   Z,gl2
        LD   (HL),A
        INC  HL
        DJNZ gl1
gl2:    LD   (HL),0
        RET

; The command table: one handler a letter, from A on.
commands:
        DW   cmd_a, cmd_b, cmd_c, cmd_d, cmd_e
commands_end:

cmd_a:  RST  08H
        DB   'ADD', 0DH, 0AH, 0
        LD   HL,squares
        LD   B,16
        XOR  A
ca1:    ADD  A,(HL)
        INC  HL
        DJNZ ca1
        OUT  (uart),A
        RET

cmd_b:  LD   HL,beeper
        LD   (vector),HL
        RET

cmd_c:  LD   HL,font
        LD   DE,8100H
        LD   BC,font_end - font
        LDIR
        RET

cmd_d:  RST  08H
        DB   'DUMP', 0DH, 0AH, 0
        LD   HL,0
        LD   B,0
cd1:    LD   A,(HL)
        OUT  (uart),A
        INC  HL
        DJNZ cd1
        RET

cmd_e:  LD   IX,record
        LD   A,(IX+2)
        ADD  A,(IX+3)
        LD   (IX+4),A
        RET

; Reached only through the vector.
idle:   HALT
        RET

beeper: LD   B,200
bp1:    OUT  (20H),A
        XOR  10H
        DJNZ bp1
        RET

squares:
        DB   0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100, 121, 144, 169, 196, 225
record: DB   'R', 1, 20H, 30H, 0
        DS   16, 0FFH
font:   DB   00H, 3CH, 66H, 6EH, 76H, 66H, 3CH, 00H
        DB   00H, 18H, 38H, 18H, 18H, 18H, 7EH, 00H
        DB   00H, 3CH, 66H, 0CH, 18H, 30H, 7EH, 00H
        DB   00H, 7EH, 0CH, 18H, 0CH, 66H, 3CH, 00H
        DB   00H, 0CH, 1CH, 3CH, 6CH, 7EH, 0CH, 00H
        DB   00H, 7EH, 60H, 7CH, 06H, 66H, 3CH, 00H
        DB   00H, 3CH, 60H, 7CH, 66H, 66H, 3CH, 00H
        DB   00H, 7EH, 06H, 0CH, 18H, 30H, 30H, 00H
font_end:
        DS   64, 0FFH
