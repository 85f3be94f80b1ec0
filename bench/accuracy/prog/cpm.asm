; WC.COM: counts the lines, words and characters of a text file, for
; CP/M 2.2. Usage: WC FILE.TXT. It reads the file through the default FCB
; and DMA buffer, record by record, and prints its figures through BDOS
; function 9, whose strings end in '$'.
bdos        EQU 0005H
fcb         EQU 005CH
dma         EQU 0080H
conout      EQU 2
prstr       EQU 9
fopen       EQU 15
fread       EQU 20
eof_char    EQU 1AH

        ORG  100H
        LD   (old_sp),SP
        LD   SP,stack
        LD   A,(fcb + 1)
        CP   ' '
        JR   NZ,have_name
        LD   DE,m_usage
        JP   leave
have_name:
        XOR  A
        LD   (fcb + 32),A       ; current record
        LD   DE,fcb
        LD   C,fopen
        CALL bdos
        INC  A
        JR   NZ,opened
        LD   DE,m_nofile
        JP   leave
opened: LD   HL,0
        LD   (lines),HL
        LD   (words),HL
        LD   (chars),HL
        LD   (chars + 2),HL
        XOR  A
        LD   (in_word),A

next_record:
        LD   DE,fcb
        LD   C,fread
        CALL bdos
        OR   A
        JR   NZ,done
        LD   HL,dma
        LD   B,128
scan:   LD   A,(HL)
        CP   eof_char
        JR   Z,done
        CALL count_char
        INC  HL
        DJNZ scan
        JR   next_record

done:   LD   DE,m_lines
        LD   HL,(lines)
        CALL report
        LD   DE,m_words
        LD   HL,(words)
        CALL report
        LD   DE,m_chars
        LD   HL,(chars)
        CALL report
        LD   A,(chars + 2)
        OR   A
        JR   Z,quiet
        LD   DE,m_big
        LD   C,prstr
        CALL bdos
quiet:  LD   DE,m_crlf
leave:  LD   C,prstr
        CALL bdos
        LD   SP,(old_sp)
        RET

m_usage:  DB  'Usage: WC FILE.TXT', 0DH, 0AH, '$'
m_nofile: DB  'No such file.', 0DH, 0AH, '$'
m_lines:  DB  'Lines: $'
m_words:  DB  0DH, 0AH, 'Words: $'
m_chars:  DB  0DH, 0AH, 'Characters: $'
m_big:    DB  ' (+ 65536 x the overflow)$'
m_crlf:   DB  0DH, 0AH, '$'

; count_char: the character in A into the three counts.
count_char:
        PUSH HL
        LD   HL,(chars)
        INC  HL
        LD   (chars),HL
        LD   C,A
        LD   A,H
        OR   L
        JR   NZ,cc1
        LD   HL,chars + 2
        INC  (HL)
cc1:    LD   A,C
        CP   0AH
        JR   NZ,cc2
        LD   HL,(lines)
        INC  HL
        LD   (lines),HL
cc2:    CALL is_blank
        JR   Z,cc4
        LD   A,(in_word)
        OR   A
        JR   NZ,cc3
        LD   HL,(words)
        INC  HL
        LD   (words),HL
        LD   A,1
        LD   (in_word),A
cc3:    POP  HL
        RET
cc4:    XOR  A
        LD   (in_word),A
        POP  HL
        RET

; is_blank: Z when C is a space, a tab or the end of a line.
is_blank:
        LD   A,C
        CP   ' '
        RET  Z
        CP   09H
        RET  Z
        CP   0DH
        RET  Z
        CP   0AH
        RET

; report: the text at DE, then HL in decimal.
report: PUSH HL
        LD   C,prstr
        CALL bdos
        POP  HL
        LD   DE,digits + 5
        LD   B,0
rp1:    PUSH DE
        LD   DE,10
        CALL divide
        POP  DE
        DEC  DE
        ADD  A,'0'
        LD   (DE),A
        INC  B
        LD   A,H
        OR   L
        JR   NZ,rp1
        LD   C,prstr
        JP   bdos

; divide: HL = HL / DE, remainder in A.
divide: PUSH BC
        LD   B,16
        LD   C,L
        LD   A,H
        LD   HL,0
dv1:    SLA  C
        RLA
        ADC  HL,HL
        SBC  HL,DE
        JR   NC,dv2
        ADD  HL,DE
        JR   dv3
dv2:    INC  C
dv3:    DJNZ dv1
        LD   D,A
        LD   A,L
        LD   H,D
        LD   L,C
        POP  BC
        RET

digits:   DB  '00000$'
lines:    DW  0
words:    DW  0
chars:    DW  0, 0
in_word:  DB  0
old_sp:   DW  0
          DS  64, 0
stack:
          DS  0300H - $, 1AH
