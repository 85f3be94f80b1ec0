; A small threaded-code interpreter in ROM. Every word has a header (the
; link to the word before, then its name as a count byte and the
; characters) and behind it its code. A primitive's code is machine code
; that ends by jumping to NEXT through IY. A colon word's code is
; CALL docolon followed by the addresses of the words it runs; a variable
; is CALL dovar followed by its cell, a constant CALL docon followed by
; its value. Registers: BC the instruction pointer, SP the data stack, IX
; the return stack.
uart_data   EQU 10H
uart_status EQU 11H

ram         EQU 8000H
rstack      EQU 0FF00H          ; grows down
dstack      EQU 0FE00H
var_area    EQU ram

        ORG  0
        DI
        LD   SP,dstack
        LD   IX,rstack
        LD   IY,next
        LD   BC,cold
        JP   next
        DS   38H - $, 0FFH

        ORG  38H
        EI
        RETI

; NEXT: the word whose address BC points at runs; BC moves past it.
next:   LD   A,(BC)
        LD   L,A
        INC  BC
        LD   A,(BC)
        LD   H,A
        INC  BC
        JP   (HL)

; docolon: the address list behind the CALL becomes the instruction
; pointer; the old one goes on the return stack. It never returns to the
; CALL.
docolon:
        POP  HL
        DEC  IX
        LD   (IX+0),B
        DEC  IX
        LD   (IX+0),C
        LD   B,H
        LD   C,L
        JP   (IY)

; dovar: the address of the cell behind the CALL.
dovar:  JP   (IY)               ; the return address is the cell's address

; docon: the value of the cell behind the CALL.
docon:  POP  HL
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        PUSH HL
        JP   (IY)

; ---- The dictionary -----------------------------------------------------

h_exit: DW   0
        DB   4, 'EXIT'
exit:   LD   C,(IX+0)
        INC  IX
        LD   B,(IX+0)
        INC  IX
        JP   (IY)

h_lit:  DW   h_exit
        DB   3, 'LIT'
lit:    LD   A,(BC)
        LD   L,A
        INC  BC
        LD   A,(BC)
        LD   H,A
        INC  BC
        PUSH HL
        JP   (IY)

h_branch:
        DW   h_lit
        DB   6, 'BRANCH'
branch: LD   A,(BC)
        LD   L,A
        INC  BC
        LD   A,(BC)
        LD   B,A
        LD   C,L
        JP   (IY)

h_zbranch:
        DW   h_branch
        DB   7, '0BRANCH'
zbranch:
        POP  HL
        LD   A,H
        OR   L
        JR   Z,branch
        INC  BC
        INC  BC
        JP   (IY)

h_dup:  DW   h_zbranch
        DB   3, 'DUP'
dup:    POP  HL
        PUSH HL
        PUSH HL
        JP   (IY)

h_drop: DW   h_dup
        DB   4, 'DROP'
drop:   POP  HL
        JP   (IY)

h_swap: DW   h_drop
        DB   4, 'SWAP'
swap:   POP  HL
        EX   (SP),HL
        PUSH HL
        JP   (IY)

h_over: DW   h_swap
        DB   4, 'OVER'
over:   POP  DE
        POP  HL
        PUSH HL
        PUSH DE
        PUSH HL
        JP   (IY)

h_plus: DW   h_over
        DB   1, '+'
plus:   POP  DE
        POP  HL
        ADD  HL,DE
        PUSH HL
        JP   (IY)

h_minus:
        DW   h_plus
        DB   1, '-'
minus:  POP  DE
        POP  HL
        OR   A
        SBC  HL,DE
        PUSH HL
        JP   (IY)

h_star: DW   h_minus
        DB   1, '*'
star:   POP  DE
        POP  HL
        PUSH BC
        LD   B,H
        LD   C,L
        LD   HL,0
        LD   A,16
st1:    ADD  HL,HL
        EX   DE,HL
        ADD  HL,HL
        EX   DE,HL
        JR   NC,st2
        ADD  HL,BC
st2:    DEC  A
        JR   NZ,st1
        POP  BC
        PUSH HL
        JP   (IY)

h_slashmod:
        DW   h_star
        DB   4, '/MOD'
slashmod:
        POP  DE
        POP  HL
        PUSH BC
        LD   B,16
        LD   C,L
        LD   A,H
        LD   HL,0
sm1:    SLA  C
        RLA
        ADC  HL,HL
        SBC  HL,DE
        JR   NC,sm2
        ADD  HL,DE
        JR   sm3
sm2:    INC  C
sm3:    DJNZ sm1
        LD   D,A
        LD   E,C
        POP  BC
        PUSH HL
        PUSH DE
        JP   (IY)

h_zequ: DW   h_slashmod
        DB   2, '0='
zequ:   POP  HL
        LD   A,H
        OR   L
        LD   HL,0
        JR   NZ,ze1
        DEC  HL
ze1:    PUSH HL
        JP   (IY)

h_less: DW   h_zequ
        DB   1, '<'
less:   POP  DE
        POP  HL
        OR   A
        SBC  HL,DE
        LD   HL,0
        JP   P,ls1
        DEC  HL
ls1:    PUSH HL
        JP   (IY)

h_fetch:
        DW   h_less
        DB   1, '@'
fetch:  POP  HL
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        PUSH HL
        JP   (IY)

h_store:
        DW   h_fetch
        DB   1, '!'
store:  POP  HL
        POP  DE
        LD   (HL),E
        INC  HL
        LD   (HL),D
        JP   (IY)

h_cfetch:
        DW   h_store
        DB   2, 'C@'
cfetch: POP  HL
        LD   L,(HL)
        LD   H,0
        PUSH HL
        JP   (IY)

h_emit: DW   h_cfetch
        DB   4, 'EMIT'
emit:   POP  HL
em1:    IN   A,(uart_status)
        AND  2
        JR   Z,em1
        LD   A,L
        OUT  (uart_data),A
        JP   (IY)

h_key:  DW   h_emit
        DB   3, 'KEY'
key:    IN   A,(uart_status)
        RRA
        JR   NC,key
        IN   A,(uart_data)
        LD   L,A
        LD   H,0
        PUSH HL
        JP   (IY)

h_onep: DW   h_key
        DB   2, '1+'
onep:   POP  HL
        INC  HL
        PUSH HL
        JP   (IY)

; ---- Colon words, variables and constants --------------------------------

h_bl:   DW   h_onep
        DB   2, 'BL'
bl:     CALL docon
        DW   32

h_base: DW   h_bl
        DB   4, 'BASE'
base:   CALL dovar
        DW   10

h_count:
        DW   h_base
        DB   5, 'COUNT'
count:  CALL docolon
        DW   dup, onep, swap, cfetch, exit

h_cr:   DW   h_count
        DB   2, 'CR'
cr:     CALL docolon
        DW   lit, 13, emit, lit, 10, emit, exit

h_space:
        DW   h_cr
        DB   5, 'SPACE'
space:  CALL docolon
        DW   bl, emit, exit

; TYPE ( addr n -- ): n characters from addr.
h_type: DW   h_space
        DB   4, 'TYPE'
type:   CALL docolon
type1:  DW   dup, zequ, zbranch, type2
        DW   drop, drop, exit
type2:  DW   swap, dup, cfetch, emit, onep, swap
        DW   lit, 1, minus, branch, type1

; DIGIT ( n -- c ): the character of a digit.
h_digit:
        DW   h_type
        DB   5, 'DIGIT'
digit:  CALL docolon
        DW   dup, lit, 10, less, zbranch, dg1
        DW   lit, '0', plus, exit
dg1:    DW   lit, 'A' - 10, plus, exit

; . ( n -- ): n in the current base, then a space.
h_dot:  DW   h_digit
        DB   1, '.'
dot:    CALL docolon
        DW   lit, -1, swap
dt1:    DW   base, fetch, slashmod, swap, digit, swap
        DW   dup, zequ, zbranch, dt1
        DW   drop
dt2:    DW   dup, onep, zequ, zbranch, dt3
        DW   drop, space, exit
dt3:    DW   emit, branch, dt2

; SQUARES ( -- ): the squares of 1 to 16.
h_squares:
        DW   h_dot
        DB   7, 'SQUARES'
squares:
        CALL docolon
        DW   lit, 1
sq1:    DW   dup, dup, star, dot
        DW   onep, dup, lit, 17, less, zequ, zbranch, sq1
        DW   drop, cr, exit

h_greet:
        DW   h_squares
        DB   5, 'GREET'
greet:  CALL docolon
        DW   lit, t_hello, count, type, cr, exit

; COLD: the banner, the squares, then echo every key in hexadecimal.
cold:   DW   greet, squares
        DW   lit, 16, base, store
cd1:    DW   key, dup, emit, space, dot, cr, branch, cd1

latest: DW   h_greet

t_hello:
        DB   19, 'THREADED WORDS V0.3'
        DS   800H - $, 0FFH
