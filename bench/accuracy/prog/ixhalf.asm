; A two-channel beeper music player, loaded and started at 8000H. Short
; of registers in its inner loop, it keeps the two channels' counters in
; the halves of IX and IY (LD A,IXH and the like, which the CPU runs
; although the manual does not list them), shifts with SLL, and silences
; the port with OUT (C),0. Everything behind the first of those
; instructions, and the routines that only that code calls, is reached
; only through them. A row of the song is two notes and a length; a
; note of 0 is a rest, a length of 0 the end, FFH a drum.
beeper      EQU 0FEH
keys        EQU 0FEH

        ORG  8000H
start:  DI
        LD   HL,song
        CALL play
        EI
        RET

; play: the song at HL, to its end or a key.
play:   LD   (song_at),HL
        LD   C,beeper
        LD   IXH,0
        LD   IYH,0
pl_row: LD   HL,(song_at)
        LD   A,(HL)
        INC  HL
        CALL period
        LD   IXL,A
        LD   A,(HL)
        INC  HL
        CALL period
        LD   IYL,A
        LD   A,(HL)
        INC  HL
        LD   (song_at),HL
        OR   A
        JR   Z,pl_end
        CP   0FFH
        JR   NZ,pl_tone
        CALL drum
        JR   pl_next
pl_tone:
        CALL tone
pl_next:
        CALL key_down
        JR   Z,pl_row
pl_end:
op_silence:
        DB   0EDH, 71H          ; OUT (C),0
        RET

; tone: A rows of 256 turns of the loop; each channel flips its bit of
; the port when its counter in IXH or IYH runs out.
tone:   LD   D,A
        LD   E,0
        LD   B,0
tn1:    DEC  IXH
        JR   NZ,tn2
        LD   A,IXL
        LD   IXH,A
        LD   A,B
        XOR  10H
        LD   B,A
tn2:    DEC  IYH
        JR   NZ,tn3
        LD   A,IYL
        LD   IYH,A
        LD   A,B
        XOR  10H
        LD   B,A
tn3:    OUT  (C),B
        DEC  E
        JR   NZ,tn1
        DEC  D
        JR   NZ,tn1
        RET

; drum: a burst of noise from a shift register, fading with IXL.
drum:   LD   HL,0ACE1H
        LD   IXL,40
dr1:    LD   A,IXL
        LD   D,A
dr2:    SLL  L
        RL   H
        JR   NC,dr3
        LD   A,H
        XOR  0B4H
        LD   H,A
dr3:    LD   A,H
        AND  10H
        OUT  (C),A
        DEC  D
        JR   NZ,dr2
        DEC  IXL
        JR   NZ,dr1
op_rest:
        DB   0EDH, 71H          ; OUT (C),0
        RET

; period: the loop count of note A (1..24, two octaves from C); 0 is a
; rest, which counts too long to be heard.
period: OR   A
        RET  Z
        PUSH HL
        DEC  A
        LD   L,A
        LD   H,0
        LD   DE,periods
        ADD  HL,DE
        LD   A,(HL)
        POP  HL
        RET

; key_down: NZ when a key of the bottom row is pressed.
key_down:
        PUSH BC
        LD   BC,7F00H + keys
        IN   A,(C)
        CPL
        AND  1FH
        POP  BC
        RET

periods:
        DB   239, 225, 213, 201, 190, 179, 169, 159, 150, 142, 134, 127
        DB   119, 113, 106, 100, 95, 89, 84, 80, 75, 71, 67, 63

song_at:
        DW   0

song:   DB   13, 1, 8
        DB   0, 0, 0FFH
        DB   15, 3, 8
        DB   17, 5, 8
        DB   0, 0, 0FFH
        DB   13, 1, 16
        DB   20, 8, 8
        DB   18, 6, 8
        DB   0, 0, 0FFH
        DB   17, 5, 16
        DB   15, 3, 8
        DB   13, 1, 24
        DB   0, 0, 0
