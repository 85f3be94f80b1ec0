; FT.COM: a small file tool for CP/M 2.2. FT T FILE types a file, FT D FILE
; dumps it in hexadecimal, FT S FILE gives its size in records, FT E FILE
; erases it. The letter picks a routine from a table; each routine keeps
; its messages right in front of it, where it loads them with LD DE for
; BDOS function 9.
bdos        EQU 0005H
fcb         EQU 005CH
dma         EQU 0080H
cmdline     EQU 0080H           ; the count, then the characters
f_conout    EQU 2
f_prstr     EQU 9
f_open      EQU 15
f_close     EQU 16
f_delete    EQU 19
f_read      EQU 20
f_size      EQU 35

        ORG  100H
        JP   start

m_usage:
        DB   'usage: FT T|D|S|E file', 0DH, 0AH, '$'
start:  LD   (saved_sp),SP
        LD   SP,stack
        CALL first_letter
        LD   HL,commands
st1:    LD   B,(HL)
        INC  B
        DEC  B
        JR   Z,usage
        INC  HL
        CP   B
        JR   Z,st2
        INC  HL
        INC  HL
        JR   st1
st2:    LD   E,(HL)
        INC  HL
        LD   D,(HL)
        EX   DE,HL
        LD   DE,finish
        PUSH DE
        JP   (HL)
usage:  LD   DE,m_usage
        CALL print
finish: LD   SP,(saved_sp)
        RET

; The commands: a letter, then the routine.
commands:
        DB   'T'
        DW   cmd_type
        DB   'D'
        DW   cmd_dump
        DB   'S'
        DW   cmd_size
        DB   'E'
        DW   cmd_erase
        DB   0

; first_letter: the first letter of the command line, upper case, in A;
; the file name behind it is in the second FCB's place, moved to the first.
first_letter:
        LD   HL,cmdline
        LD   B,(HL)
fl1:    INC  HL
        LD   A,B
        OR   A
        RET  Z
        DEC  B
        LD   A,(HL)
        CP   ' '
        JR   Z,fl1
        PUSH AF
        LD   HL,fcb + 16
        LD   DE,fcb
        LD   BC,16
        LDIR
        XOR  A
        LD   (fcb + 32),A
        POP  AF
        CP   'a'
        RET  C
        SUB  20H
        RET

print:  LD   C,f_prstr
        JP   bdos

m_notfound:
        DB   'no such file', 0DH, 0AH, '$'
; open: the file of the FCB; back to finish with a message when it is not
; there.
open:   LD   DE,fcb
        LD   C,f_open
        CALL bdos
        INC  A
        RET  NZ
        LD   DE,m_notfound
        CALL print
        JP   finish

; read: the next record into the DMA buffer; carry at the end of the file.
read:   LD   DE,fcb
        LD   C,f_read
        CALL bdos
        OR   A
        RET  Z
        SCF
        RET

cmd_type:
        CALL open
ty1:    CALL read
        RET  C
        LD   HL,dma
        LD   B,128
ty2:    LD   A,(HL)
        CP   1AH
        RET  Z
        PUSH BC
        PUSH HL
        LD   E,A
        LD   C,f_conout
        CALL bdos
        POP  HL
        POP  BC
        INC  HL
        DJNZ ty2
        JR   ty1

m_crlf: DB   0DH, 0AH, '$'
cmd_dump:
        CALL open
        LD   HL,0
        LD   (offset),HL
du1:    CALL read
        RET  C
        LD   HL,dma
        LD   C,8
du2:    PUSH BC
        PUSH HL
        LD   HL,(offset)
        LD   A,H
        CALL hex2
        LD   A,L
        CALL hex2
        LD   DE,16
        ADD  HL,DE
        LD   (offset),HL
        POP  HL
        LD   B,16
du3:    LD   A,' '
        CALL putc
        LD   A,(HL)
        CALL hex2
        INC  HL
        DJNZ du3
        PUSH HL
        LD   DE,m_crlf
        CALL print
        POP  HL
        POP  BC
        DEC  C
        JR   NZ,du2
        JR   du1

m_records:
        DB   ' records', 0DH, 0AH, '$'
cmd_size:
        LD   DE,fcb
        LD   C,f_size
        CALL bdos
        LD   HL,(fcb + 33)
        CALL decimal
        LD   DE,m_records
        JP   print

m_erased:
        DB   'erased', 0DH, 0AH, '$'
m_cannot:
        DB   'cannot erase it', 0DH, 0AH, '$'
cmd_erase:
        LD   DE,fcb
        LD   C,f_delete
        CALL bdos
        INC  A
        LD   DE,m_erased
        JP   NZ,print
        LD   DE,m_cannot
        JP   print

; hex2: A as two hexadecimal digits.
hex2:   PUSH AF
        RRCA
        RRCA
        RRCA
        RRCA
        CALL hex1
        POP  AF
hex1:   AND  0FH
        CP   10
        SBC  A,69H
        DAA
putc:   PUSH BC
        PUSH DE
        PUSH HL
        LD   E,A
        LD   C,f_conout
        CALL bdos
        POP  HL
        POP  DE
        POP  BC
        RET

; decimal: HL without leading zeros.
decimal:
        LD   B,0
dc1:    PUSH BC
        LD   C,10
        XOR  A
        LD   B,16
dc2:    ADD  HL,HL
        RLA
        CP   C
        JR   C,dc3
        SUB  C
        INC  L
dc3:    DJNZ dc2
        POP  BC
        PUSH AF
        INC  B
        LD   A,H
        OR   L
        JR   NZ,dc1
dc4:    POP  AF
        ADD  A,'0'
        CALL putc
        DJNZ dc4
        RET

offset:   DW  0
saved_sp: DW  0
          DS  48
stack:
