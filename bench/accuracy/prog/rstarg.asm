; A small integer interpreter in ROM: statements LET, PRINT, IF ... THEN,
; INPUT, END and a bare expression, typed one line at a time. Its parser
; matches the text with a restart that carries its arguments behind it:
;
;       RST  08H
;       DB   'c'                ; the character to match
;       DB   miss - $ - 1       ; where to go when it is not there
;
; On a match the text pointer DE moves past the character and the program
; goes on behind the two bytes; otherwise it goes on at `miss`. Errors
; share one exit through entry points that skip each other's first
; instruction.
tty_data    EQU 00H
tty_status  EQU 01H

ram         EQU 8000H
vars        EQU ram             ; 26 words, A to Z
text        EQU ram + 52        ; the line typed, 64 bytes
stack_top   EQU 0

TSTC    MACRO ch, miss
        RST  08H
        DB   ch
        DB   miss - $ - 1
        ENDM

        ORG  0
        DI
        LD   SP,stack_top
        JP   init
        DB   0FFH, 0FFH

        ORG  8
; RST 08H: match the character behind the restart (see above).
        EX   (SP),HL
        CALL blanks
        CP   (HL)
        JP   tstc_rest

        ORG  10H
; RST 10H: the character at DE, blanks skipped, in A.
        CALL blanks
        RET
        DS   18H - $, 0FFH

        ORG  18H
; RST 18H: compare HL with DE, as CP does for A.
        LD   A,H
        CP   D
        RET  NZ
        LD   A,L
        CP   E
        RET
        DS   20H - $, 0FFH

        ORG  20H
; RST 20H: the character in A to the terminal.
        JP   outc
        DS   38H - $, 0FFH

        ORG  38H
        EI
        RETI

tstc_rest:
        INC  HL
        JR   Z,tc_match
        PUSH BC
        LD   C,(HL)
        LD   B,0
        ADD  HL,BC
        POP  BC
        INC  HL
        EX   (SP),HL
        RET
tc_match:
        INC  DE
        INC  HL
        EX   (SP),HL
        RET

; blanks: DE past the blanks; A the character there.
blanks: LD   A,(DE)
        CP   ' '
        RET  NZ
        INC  DE
        JR   blanks

init:   LD   HL,vars
        LD   B,52
in1:    LD   (HL),0
        INC  HL
        DJNZ in1
        LD   HL,m_hello
        CALL outs

; The command loop: one statement a line.
main:   LD   SP,stack_top
        LD   A,'>'
        RST  20H
        CALL getln
        LD   DE,text
        CALL statement
        JR   main

statement:
        TSTC 'L', st_print
        TSTC 'E', e_what
        TSTC 'T', e_what
        CALL getvar
        JP   C,e_what
        PUSH HL
        TSTC '=', e_what_pop
        CALL expr
        EX   DE,HL
        POP  HL
        LD   (HL),E
        INC  HL
        LD   (HL),D
        RET
st_print:
        TSTC 'P', st_if
        TSTC 'R', e_what
        TSTC 'I', e_what
        TSTC 'N', e_what
        TSTC 'T', e_what
pr1:    RST  10H
        OR   A
        JR   Z,pr_end
        TSTC '"', pr_expr
        CALL quoted
        JR   pr_next
pr_expr:
        CALL expr
        CALL outnum
pr_next:
        TSTC ',', pr_end
        LD   A,' '
        RST  20H
        JR   pr1
pr_end: JP   crlf
st_if:  TSTC 'I', st_input
        TSTC 'F', e_what
        CALL expr
        PUSH HL
        TSTC 'T', e_what_pop
        TSTC 'H', e_what_pop
        TSTC 'E', e_what_pop
        TSTC 'N', e_what_pop
        POP  HL
        LD   A,H
        OR   L
        RET  Z
        JR   statement
st_input:
        TSTC 'I', st_end
        TSTC 'N', e_what
        TSTC 'P', e_what
        TSTC 'U', e_what
        TSTC 'T', e_what
        CALL getvar
        JP   C,e_what
        PUSH HL
        PUSH DE
        LD   A,'?'
        RST  20H
        CALL getln
        LD   DE,text
        CALL expr
        EX   DE,HL
        POP  HL
        EX   (SP),HL
        LD   (HL),E
        INC  HL
        LD   (HL),D
        POP  DE
        RET
st_end: TSTC 'E', st_expr
        TSTC 'N', e_what
        TSTC 'D', e_what
        HALT
        JP   init
st_expr:
        CALL expr
        CALL outnum
        JP   crlf

; expr: HL = the value of the expression at DE.
expr:   CALL term
ex1:    TSTC '+', ex2
        PUSH HL
        CALL term
        POP  BC
        ADD  HL,BC
        JR   ex1
ex2:    TSTC '-', ex3
        PUSH HL
        CALL term
        POP  BC
        PUSH DE
        EX   DE,HL
        LD   H,B
        LD   L,C
        OR   A
        SBC  HL,DE
        POP  DE
        JR   ex1
ex3:    TSTC '=', ex4
        PUSH HL
        CALL term
        POP  BC
        OR   A
        SBC  HL,BC
        JP   Z,is_true
        JP   is_false
ex4:    TSTC '<', ex5
        PUSH HL
        CALL term
        POP  BC
        PUSH DE
        LD   D,B
        LD   E,C
        RST  18H
        POP  DE
        JP   Z,is_false
        JP   C,is_false
        JP   is_true
ex5:    RET

term:   CALL factor
tm1:    TSTC '*', tm2
        PUSH HL
        CALL factor
        POP  BC
        CALL mul16
        JR   tm1
tm2:    TSTC '/', tm3
        PUSH HL
        CALL factor
        LD   B,H
        LD   C,L
        POP  HL
        LD   A,B
        OR   C
        JP   Z,e_how
        CALL div16
        JR   tm1
tm3:    RET

factor: TSTC '(', fc1
        CALL expr
        TSTC ')', e_what
        RET
fc1:    TSTC '-', fc2
        CALL factor
        PUSH DE
        EX   DE,HL
        LD   HL,0
        OR   A
        SBC  HL,DE
        POP  DE
        RET
fc2:    CALL getvar
        JR   C,number
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        RET
number: RST  10H
        SUB  '0'
        CP   10
        JP   NC,e_what
        LD   HL,0
nm1:    LD   A,(DE)
        SUB  '0'
        RET  C
        CP   10
        RET  NC
        INC  DE
        PUSH DE
        ADD  HL,HL
        LD   D,H
        LD   E,L
        ADD  HL,HL
        ADD  HL,HL
        ADD  HL,DE
        LD   E,A
        LD   D,0
        ADD  HL,DE
        POP  DE
        JR   nm1

; is_true and is_false: HL = 1 or 0. is_false is the operand of the CP
; in is_true, so that the two share the rest.
is_true:
        LD   A,1
        CP   0AFH
is_false EQU $ - 1              ; XOR A
        LD   L,A
        LD   H,0
        RET

; getvar: HL = the address of the variable named at DE; carry when the
; character is not a letter.
getvar: RST  10H
        SUB  'A'
        RET  C
        CP   26
        CCF
        RET  C
        INC  DE
        ADD  A,A
        LD   L,A
        LD   H,0
        LD   BC,vars
        ADD  HL,BC
        OR   A
        RET

quoted: LD   A,(DE)
        INC  DE
        CP   '"'
        RET  Z
        OR   A
        JP   Z,e_what
        RST  20H
        JR   quoted

; mul16: HL = HL * BC.
mul16:  PUSH DE
        EX   DE,HL
        LD   HL,0
        LD   A,16
mu1:    ADD  HL,HL
        EX   DE,HL
        ADD  HL,HL
        EX   DE,HL
        JR   NC,mu2
        ADD  HL,BC
mu2:    DEC  A
        JR   NZ,mu1
        POP  DE
        RET

; div16: HL = HL / BC, unsigned.
div16:  PUSH DE
        EX   DE,HL
        LD   HL,0
        LD   A,16
dv1:    EX   DE,HL
        ADD  HL,HL
        EX   DE,HL
        ADC  HL,HL
        OR   A
        SBC  HL,BC
        JR   NC,dv2
        ADD  HL,BC
        JR   dv3
dv2:    INC  E
dv3:    DEC  A
        JR   NZ,dv1
        EX   DE,HL
        POP  DE
        RET

; outnum: HL in decimal, with a sign.
outnum: BIT  7,H
        JR   Z,on1
        LD   A,'-'
        RST  20H
        EX   DE,HL
        LD   HL,0
        OR   A
        SBC  HL,DE
on1:    LD   B,0
on2:    PUSH BC
        LD   BC,10
        PUSH DE
        EX   DE,HL
        LD   HL,0
        LD   A,16
on3:    EX   DE,HL
        ADD  HL,HL
        EX   DE,HL
        ADC  HL,HL
        SBC  HL,BC
        JR   NC,on4
        ADD  HL,BC
        JR   on5
on4:    INC  E
on5:    DEC  A
        JR   NZ,on3
        LD   A,L
        EX   DE,HL
        POP  DE
        POP  BC
        PUSH AF
        INC  B
        LD   A,H
        OR   L
        JR   NZ,on2
on6:    POP  AF
        ADD  A,'0'
        RST  20H
        DJNZ on6
        RET

getln:  LD   HL,text
        LD   B,63
gt1:    CALL inchar
        CP   0DH
        JR   Z,gt2
        LD   (HL),A
        RST  20H
        INC  HL
        DJNZ gt1
gt2:    LD   (HL),0
crlf:   LD   A,0DH
        RST  20H
        LD   A,0AH
        RST  20H
        RET

inchar: IN   A,(tty_status)
        RRA
        JR   NC,inchar
        IN   A,(tty_data)
        RET

outc:   PUSH AF
oc1:    IN   A,(tty_status)
        AND  2
        JR   Z,oc1
        POP  AF
        OUT  (tty_data),A
        RET

outs:   LD   A,(HL)
        OR   A
        RET  Z
        RST  20H
        INC  HL
        JR   outs

; The errors: each entry loads the number of its message; e_what's
; LD BC,nn takes e_how's LD A,n for its operand, so that both run on into
; the same exit.
e_what_pop:
        POP  HL
e_what: LD   A,0
        LD   BC,1 << 8 | 3EH    ; LD A,1 for e_how
e_how   EQU  $ - 2
        LD   SP,stack_top
        ADD  A,A
        LD   L,A
        LD   H,0
        LD   BC,messages
        ADD  HL,BC
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        CALL outs
        JP   main

messages:
        DW   m_what, m_how
m_hello:
        DB   'INT 1.0', 0DH, 0AH, 0
m_what: DB   'WHAT?', 0DH, 0AH, 0
m_how:  DB   'HOW?', 0DH, 0AH, 0
        DS   800H - $, 0FFH
