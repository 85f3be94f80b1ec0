; hello.asm - a small CP/M-style program, the sample that the README lists.
; Assemble with: pasmo hello.asm hello.com
BDOS    EQU     0005H
CONOUT  EQU     2

        ORG     0100H
start:  LD      HL,message
        CALL    print
        LD      B,3
again:  LD      E,'*'
        LD      C,CONOUT
        PUSH    BC
        CALL    BDOS
        POP     BC
        DJNZ    again
        JP      0000H

; Writes the text at HL up to its terminating zero.
print:  LD      A,(HL)
        OR      A
        RET     Z
        LD      E,A
        LD      C,CONOUT
        PUSH    HL
        CALL    BDOS
        POP     HL
        INC     HL
        JR      print

message: DB     "Hello, Z80!",13,10,0
