; A boot and monitor ROM for a small Z80 board with a serial port, a
; printer port and a timer. Programs loaded from tape call the ROM only
; through its entry table at 0100H (one JP a service, three bytes a step),
; so most services are reached from nothing but that table. The interrupt
; controller calls one slot of four bytes for each device (EI, then JP to
; the handler), at 0180H on.
uart_data   EQU 10H
uart_status EQU 11H
lpt_data    EQU 14H
lpt_status  EQU 15H
timer       EQU 18H
icu         EQU 1CH

ram         EQU 0F000H
ticks       EQU ram             ; word
cursor      EQU ram + 2         ; word: the dump address
lbuf        EQU ram + 4         ; 32 bytes: the command line
lbuf_len    EQU 32
stack_top   EQU 0FFFFH

        ORG  0
        DI
        LD   SP,stack_top
        JP   cold

        ORG  8
; RST 08H: the console output of A, as a restart for short programs.
        JP   conout
        DB   0FFH, 0FFH, 0FFH, 0FFH, 0FFH
; RST 10H: console input into A.
        JP   conin
        DB   0FFH, 0FFH, 0FFH, 0FFH, 0FFH
        DS   38H - $, 0FFH

; Mode 1 interrupt: only the timer is wired here before the controller
; is set up; it counts ticks.
        ORG  38H
        PUSH HL
        LD   HL,(ticks)
        INC  HL
        LD   (ticks),HL
        POP  HL
        EI
        RETI
        DS   66H - $, 0FFH

; NMI: the reset button, a warm start.
        ORG  66H
        JP   warm

; Baud rate divisors, by the setting of the DIP switch.
baud_table:
        DW   1047, 524, 262, 131, 65, 33, 16, 8
        DS   100H - $, 0FFH

; The entry table. Its order is fixed: loaded programs know the offsets.
        ORG  100H
entry_cold:     JP   cold
entry_warm:     JP   warm
entry_conin:    JP   conin
entry_conout:   JP   conout
entry_const:    JP   const
entry_print:    JP   pstring
entry_crlf:     JP   crlf
entry_hex2:     JP   phex2
entry_hex4:     JP   phex4
entry_getline:  JP   getline
entry_list:     JP   lstout
entry_liststat: JP   lststat
entry_delay:    JP   delay
entry_ticks:    JP   get_ticks
entry_dump:     JP   dump
entry_fill:     JP   fill
entry_move:     JP   move
entry_cksum:    JP   checksum
entry_beep:     JP   beep
entry_version:  JP   version
        DS   180H - $, 0FFH

; Device interrupt slots, four bytes each, called by the interrupt
; controller at 180H + 4 * device.
        ORG  180H
        EI
        JP   int_timer
        EI
        JP   int_uart
        EI
        JP   int_lpt
        EI
        JP   int_spare
        EI
        JP   int_spare
        EI
        JP   int_spare
        EI
        JP   int_spare
        EI
        JP   int_spare

cold:   LD   HL,ram
        LD   DE,ram + 1
        LD   BC,40H
        LD   (HL),0
        LDIR
        IN   A,(uart_status)
        RRCA
        RRCA
        RRCA
        RRCA
        AND  7
        ADD  A,A
        LD   E,A
        LD   D,0
        LD   HL,baud_table
        ADD  HL,DE
        LD   A,(HL)
        OUT  (uart_status),A
        INC  HL
        LD   A,(HL)
        OUT  (uart_status),A
        LD   A,18H              ; controller: base 180H, step 4
        OUT  (icu),A
        LD   A,01H
        OUT  (icu),A
        IM   1
        EI
        LD   HL,banner
        CALL pstring
warm:   LD   SP,stack_top
        LD   HL,prompt
        CALL pstring
        CALL getline
        LD   HL,lbuf
        LD   A,(HL)
        CP   'D'
        JR   Z,cmd_dump
        CP   'F'
        JR   Z,cmd_fill
        CP   'V'
        JR   Z,cmd_version
        CP   'T'
        JR   Z,cmd_ticks
        OR   A
        JR   Z,warm
        LD   HL,what
        CALL pstring
        JR   warm

cmd_dump:
        INC  HL
        CALL gethex
        JR   C,cmd_dump1
        LD   (cursor),DE
cmd_dump1:
        LD   HL,(cursor)
        LD   B,8
        CALL dump
        LD   (cursor),HL
        JR   warm

cmd_fill:
        INC  HL
        CALL gethex
        JR   C,bad
        PUSH DE
        CALL gethex
        JR   C,bad_pop
        LD   B,D
        LD   C,E
        POP  HL
        XOR  A
        CALL fill
        JR   warm
bad_pop:
        POP  DE
bad:    LD   HL,what
        CALL pstring
        JR   warm

cmd_version:
        CALL version
        JR   warm

cmd_ticks:
        CALL get_ticks
        CALL phex4
        CALL crlf
        JR   warm

; conin: waits for a character, returns it in A.
conin:  IN   A,(uart_status)
        AND  1
        JR   Z,conin
        IN   A,(uart_data)
        AND  7FH
        RET

; conout: writes A.
conout: PUSH AF
co1:    IN   A,(uart_status)
        AND  2
        JR   Z,co1
        POP  AF
        OUT  (uart_data),A
        RET

; const: A = FFH when a character waits, else 0.
const:  IN   A,(uart_status)
        AND  1
        RET  Z
        LD   A,0FFH
        RET

; pstring: writes the string at HL up to its 0.
pstring:
        LD   A,(HL)
        INC  HL
        OR   A
        RET  Z
        CALL conout
        JR   pstring

crlf:   LD   A,0DH
        CALL conout
        LD   A,0AH
        JP   conout

; phex4: HL in hexadecimal; phex2: A.
phex4:  LD   A,H
        CALL phex2
        LD   A,L
phex2:  PUSH AF
        RRCA
        RRCA
        RRCA
        RRCA
        CALL phex1
        POP  AF
phex1:  AND  0FH
        PUSH HL
        LD   HL,hex_digits
        ADD  A,L
        LD   L,A
        JR   NC,ph1
        INC  H
ph1:    LD   A,(HL)
        POP  HL
        JP   conout

; getline: reads a line into lbuf, upper case, ending in 0.
getline:
        LD   HL,lbuf
        LD   B,0
gl1:    CALL conin
        CP   0DH
        JR   Z,gl3
        CP   08H
        JR   Z,gl2
        LD   C,A
        LD   A,B
        CP   lbuf_len - 1
        JR   NC,gl1
        LD   A,C
        CP   'a'
        JR   C,gl1a
        SUB  20H
gl1a:   LD   (HL),A
        INC  HL
        INC  B
        CALL conout
        JR   gl1
gl2:    LD   A,B
        OR   A
        JR   Z,gl1
        DEC  HL
        DEC  B
        LD   A,08H
        CALL conout
        JR   gl1
gl3:    LD   (HL),0
        JP   crlf

; gethex: reads a hexadecimal number at HL into DE, skipping blanks.
; Carry set when there is none.
gethex: LD   DE,0
gh0:    LD   A,(HL)
        CP   ' '
        JR   NZ,gh1
        INC  HL
        JR   gh0
gh1:    CALL hexval
        RET  C
gh2:    EX   DE,HL
        ADD  HL,HL
        ADD  HL,HL
        ADD  HL,HL
        ADD  HL,HL
        OR   L
        LD   L,A
        EX   DE,HL
        INC  HL
        LD   A,(HL)
        CALL hexval
        JR   NC,gh2
        OR   A
        RET
hexval: SUB  '0'
        RET  C
        CP   10
        CCF
        RET  NC
        SUB  'A' - '0'
        RET  C
        CP   6
        CCF
        RET  C
        ADD  A,10
        RET

; lstout: writes A to the printer; lststat: NZ and A not 0 when it is
; ready. The busy path jumps onto the operand of the ready path's LD A,n,
; which is XOR A.
lstout: PUSH AF
lo1:    CALL lststat
        JR   Z,lo1
        POP  AF
        OUT  (lpt_data),A
        RET
lststat:
        IN   A,(lpt_status)
        AND  80H
        JR   Z,lst_busy
        LD   A,0AFH
lst_busy EQU $ - 1              ; XOR A
        OR   A
        RET

; delay: waits A ticks of the timer.
delay:  LD   B,A
        LD   HL,(ticks)
dl1:    LD   DE,(ticks)
        LD   A,E
        CP   L
        JR   Z,dl1
        EX   DE,HL
        DJNZ dl1
        RET

get_ticks:
        DI
        LD   HL,(ticks)
        EI
        RET

; dump: B lines of 16 bytes from HL, with the address and the characters.
dump:   PUSH BC
        CALL phex4
        LD   A,':'
        CALL conout
        LD   B,16
        PUSH HL
dp1:    LD   A,' '
        CALL conout
        LD   A,(HL)
        CALL phex2
        INC  HL
        DJNZ dp1
        POP  HL
        LD   A,' '
        CALL conout
        LD   B,16
dp2:    LD   A,(HL)
        INC  HL
        CP   ' '
        JR   C,dp3
        CP   7FH
        JR   C,dp4
dp3:    LD   A,'.'
dp4:    CALL conout
        DJNZ dp2
        CALL crlf
        POP  BC
        DJNZ dump
        RET

; fill: BC bytes from HL with A.
fill:   LD   (HL),A
        DEC  BC
        LD   A,B
        OR   C
        RET  Z
        LD   D,H
        LD   E,L
        INC  DE
        LDIR
        RET

; move: BC bytes from HL to DE, either way round.
move:   LD   A,B
        OR   C
        RET  Z
        PUSH HL
        OR   A
        SBC  HL,DE
        POP  HL
        JR   C,mv_down
        LDIR
        RET
mv_down:
        ADD  HL,BC
        DEC  HL
        EX   DE,HL
        ADD  HL,BC
        DEC  HL
        EX   DE,HL
        LDDR
        RET

; checksum: the sum of BC bytes from HL, in HL.
checksum:
        EX   DE,HL
        LD   HL,0
cs1:    LD   A,B
        OR   C
        RET  Z
        LD   A,(DE)
        ADD  A,L
        LD   L,A
        JR   NC,cs2
        INC  H
cs2:    INC  DE
        DEC  BC
        JR   cs1

beep:   LD   C,60
bp1:    LD   A,0FFH
        OUT  (lpt_status),A
        LD   B,40
bp2:    DJNZ bp2
        XOR  A
        OUT  (lpt_status),A
        LD   B,40
bp3:    DJNZ bp3
        DEC  C
        JR   NZ,bp1
        RET

version:
        LD   HL,banner
        JP   pstring

int_timer:
        PUSH HL
        LD   HL,(ticks)
        INC  HL
        LD   (ticks),HL
        POP  HL
        RETI

int_uart:
        PUSH AF
        IN   A,(uart_data)
        POP  AF
        RETI

int_lpt:
        RETI

int_spare:
        PUSH AF
        LD   A,20H
        OUT  (icu),A
        POP  AF
        RETI

hex_digits:
        DB   '0123456789ABCDEF'
banner: DB   'BOARD MONITOR 2.1', 0DH, 0AH, 0
prompt: DB   '* ', 0
what:   DB   'WHAT?', 0DH, 0AH, 0
        DS   1000H - $, 0FFH
