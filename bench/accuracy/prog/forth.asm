; A small threaded-code interpreter in ROM, with its outer interpreter. Every word has a header (the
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
tib         EQU ram             ; the line typed, 64 bytes
in_ptr      EQU ram + 64        ; where WORD goes on in it
in_end      EQU ram + 66        ; its end
wbuf        EQU ram + 68        ; the word WORD found, counted, 32 bytes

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
        LD   A,L
        CALL putc
        JP   (IY)

; putc: A to the terminal (a subroutine of the primitives).
putc:   PUSH AF
pc1:    IN   A,(uart_status)
        AND  2
        JR   Z,pc1
        POP  AF
        OUT  (uart_data),A
        RET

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

h_rot:  DW   h_onep
        DB   3, 'ROT'
rot:    POP  DE
        POP  HL
        EX   (SP),HL
        PUSH DE
        PUSH HL
        JP   (IY)

h_execute:
        DW   h_rot
        DB   7, 'EXECUTE'
execute:
        POP  HL
        JP   (HL)

; ACCEPT ( addr max -- n ): a line from the terminal, up to max characters.
h_accept:
        DW   h_execute
        DB   6, 'ACCEPT'
accept: POP  DE
        POP  HL
        PUSH BC
        LD   B,0
ac1:    IN   A,(uart_status)
        RRA
        JR   NC,ac1
        IN   A,(uart_data)
        CP   13
        JR   Z,ac2
        LD   (HL),A
        CALL putc
        INC  HL
        INC  B
        LD   A,B
        CP   E
        JR   C,ac1
ac2:    LD   L,B
        LD   H,0
        POP  BC
        PUSH HL
        JP   (IY)

; WORD ( -- addr ): the next word of the line, upper case, as a counted
; string at wbuf.
h_word: DW   h_accept
        DB   4, 'WORD'
word:   PUSH BC
        LD   HL,(in_ptr)
        LD   DE,wbuf + 1
        LD   C,0
wd1:    CALL at_end
        JR   Z,wd3
        LD   A,(HL)
        CP   ' '
        JR   NZ,wd2
        INC  HL
        JR   wd1
wd2:    CALL at_end
        JR   Z,wd3
        LD   A,(HL)
        CP   ' '
        JR   Z,wd3
        CP   'a'
        JR   C,wd2a
        SUB  20H
wd2a:   LD   (DE),A
        INC  DE
        INC  HL
        INC  C
        JR   wd2
wd3:    LD   (in_ptr),HL
        LD   A,C
        LD   (wbuf),A
        POP  BC
        LD   HL,wbuf
        PUSH HL
        JP   (IY)

; at_end: Z when HL is the end of the line.
at_end: PUSH DE
        LD   DE,(in_end)
        LD   A,H
        CP   D
        JR   NZ,ae1
        LD   A,L
        CP   E
ae1:    POP  DE
        RET

; FIND ( addr -- xt 1 | addr 0 ): the word named by the counted string,
; from the newest header back along the links.
h_find: DW   h_word
        DB   4, 'FIND'
find:   POP  DE
        PUSH BC
        LD   HL,(latest)
fd1:    LD   A,H
        OR   L
        JR   Z,fd_none
        PUSH HL
        INC  HL
        INC  HL
        PUSH DE
        LD   A,(DE)
        CP   (HL)
        JR   NZ,fd_next
        LD   B,A
fd2:    INC  HL
        INC  DE
        LD   A,(DE)
        CP   (HL)
        JR   NZ,fd_next
        DJNZ fd2
        INC  HL
        POP  DE
        POP  AF
        POP  BC
        PUSH HL
        LD   HL,1
        PUSH HL
        JP   (IY)
fd_next:
        POP  DE
        POP  HL
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        JR   fd1
fd_none:
        POP  BC
        PUSH DE
        LD   HL,0
        PUSH HL
        JP   (IY)

; NUMBER ( addr -- n 1 | addr 0 ): the counted string as a decimal number.
h_number:
        DW   h_find
        DB   6, 'NUMBER'
number: POP  HL
        PUSH BC
        PUSH HL
        LD   B,(HL)
        INC  HL
        LD   DE,0
        LD   A,B
        OR   A
        JR   Z,nb_bad
        LD   C,0
        LD   A,(HL)
        CP   '-'
        JR   NZ,nb1
        INC  C
        INC  HL
        DEC  B
        JR   Z,nb_bad
nb1:    LD   A,(HL)
        SUB  '0'
        JR   C,nb_bad
        CP   10
        JR   NC,nb_bad
        PUSH HL
        LD   H,D
        LD   L,E
        ADD  HL,HL
        ADD  HL,HL
        ADD  HL,DE
        ADD  HL,HL
        LD   E,A
        LD   D,0
        ADD  HL,DE
        EX   DE,HL
        POP  HL
        INC  HL
        DJNZ nb1
        LD   A,C
        OR   A
        JR   Z,nb2
        XOR  A
        SUB  E
        LD   E,A
        SBC  A,A
        SUB  D
        LD   D,A
nb2:    POP  HL
        POP  BC
        PUSH DE
        LD   HL,1
        PUSH HL
        JP   (IY)
nb_bad: POP  HL
        POP  BC
        PUSH HL
        LD   HL,0
        PUSH HL
        JP   (IY)

; WORDS ( -- ): the names of the dictionary, newest first.
h_words:
        DW   h_number
        DB   5, 'WORDS'
words:  PUSH BC
        LD   HL,(latest)
ws1:    LD   A,H
        OR   L
        JR   Z,ws3
        PUSH HL
        INC  HL
        INC  HL
        LD   B,(HL)
ws2:    INC  HL
        LD   A,(HL)
        CALL putc
        DJNZ ws2
        LD   A,' '
        CALL putc
        POP  HL
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        JR   ws1
ws3:    POP  BC
        JP   (IY)

h_bl:   DW   h_words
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

h_negate:
        DW   h_greet
        DB   6, 'NEGATE'
negate: CALL docolon
        DW   lit, 0, swap, minus, exit

h_abs:  DW   h_negate
        DB   3, 'ABS'
abs:    CALL docolon
        DW   dup, lit, 0, less, zbranch, ab1, negate
ab1:    DW   exit

h_max:  DW   h_abs
        DB   3, 'MAX'
max:    CALL docolon
        DW   over, over, less, zbranch, mx1, swap
mx1:    DW   drop, exit

h_hex:  DW   h_max
        DB   3, 'HEX'
hex:    CALL docolon
        DW   lit, 16, base, store, exit

h_decimal:
        DW   h_hex
        DB   7, 'DECIMAL'
decimal:
        CALL docolon
        DW   lit, 10, base, store, exit

; QUIT ( -- ): the interpreter: reads a line, runs its words, pushes its
; numbers, says OK; a word it does not know ends the line with a ?.
h_quit: DW   h_decimal
        DB   4, 'QUIT'
quit:   CALL docolon
qt1:    DW   lit, tib, lit, 64, accept
        DW   lit, tib, plus, lit, in_end, store
        DW   lit, tib, lit, in_ptr, store
qt2:    DW   word, dup, cfetch, zbranch, qt4
        DW   find, zbranch, qt3
        DW   execute, branch, qt2
qt3:    DW   number, zbranch, qt5
        DW   branch, qt2
qt4:    DW   drop, lit, t_ok, count, type, cr, branch, qt1
qt5:    DW   space, count, type, lit, t_what, count, type, cr, branch, qt1

; COLD: the banner and the squares, then the interpreter.
cold:   DW   greet, squares, decimal, quit

latest: DW   h_quit

t_hello:
        DB   19, 'THREADED WORDS V0.4'
t_ok:   DB   3, ' OK'
t_what: DB   2, ' ?'
        DS   800H - $, 0FFH
