; A screen demo for a home computer with a 6 KiB bitmap at 4000H and
; attributes at 5800H, loaded from tape and started at 8000H. To stay
; fast it rewrites its own instructions: the value of a fill, the count of
; a loop, the direction of a scroll (the opcode itself: INC HL or DEC HL),
; the routine a JP goes to and the routine a CALL goes to (0 until it is
; set).
screen      EQU 4000H
attrs       EQU 5800H
border      EQU 0FEH
keys_row    EQU 7FFEH

        ORG  8000H
start:  DI
        LD   SP,0
        LD   A,1
        OUT  (border),A
        XOR  A
        CALL fill_screen
        LD   A,47H
        CALL fill_attrs
        LD   HL,plain_line
        LD   (draw_jump + 1),HL
        LD   HL,after_frame
        LD   (frame_call + 1),HL
        CALL make_stars
main:   LD   B,40
frame:  PUSH BC
        CALL draw_stars
        CALL scroll_row
        CALL read_keys
frame_call:
        CALL 0                  ; set to after_frame above
        POP  BC
        DJNZ frame
        CALL toggle
        JR   main

; fill_screen: the bitmap with A. The value goes into the LD (HL),n.
fill_screen:
        LD   (fill_value + 1),A
        LD   HL,screen
        LD   BC,1800H
fs1:
fill_value:
        LD   (HL),0
        INC  HL
        DEC  BC
        LD   A,B
        OR   C
        JR   NZ,fs1
        RET

fill_attrs:
        LD   HL,attrs
        LD   DE,attrs + 1
        LD   BC,2FFH
        LD   (HL),A
        LDIR
        RET

; make_stars: 24 stars at the positions of a pseudo-random sequence.
make_stars:
        LD   HL,stars
        LD   B,24
        LD   DE,1234H
ms1:    LD   A,E
        ADD  A,A
        RL   D
        XOR  D
        LD   E,A
        ADD  A,D
        AND  1FH
        LD   (HL),A             ; column
        INC  HL
        LD   A,D
        AND  0BFH
        LD   (HL),A             ; line
        INC  HL
        LD   (HL),E             ; speed
        INC  HL
        DJNZ ms1
        RET

; draw_stars: each star one step to the left; its new place drawn by the
; routine that the JP holds.
draw_stars:
        LD   IX,stars
        LD   A,24
        LD   (star_count + 1),A
ds1:    LD   A,(IX+2)
        AND  3
        INC  A
        LD   B,A
        LD   A,(IX+0)
        SUB  B
        AND  1FH
        LD   (IX+0),A
        LD   C,A
        LD   B,(IX+1)
        CALL pixel_address
draw_jump:
        JP   plain_line         ; plain_line or double_line
drawn:  LD   DE,3
        ADD  IX,DE
star_count:
        LD   A,0
        DEC  A
        LD   (star_count + 1),A
        JR   NZ,ds1
        RET

plain_line:
        LD   (HL),80H
        JP   drawn

double_line:
        LD   (HL),0C0H
        INC  H
        LD   (HL),0C0H
        JP   drawn

; pixel_address: HL = the byte of column C, line B in the bitmap.
pixel_address:
        LD   A,B
        AND  7
        OR   40H
        LD   H,A
        LD   A,B
        RRA
        RRA
        RRA
        AND  18H
        OR   H
        LD   H,A
        LD   A,B
        RLA
        RLA
        AND  0E0H
        OR   C
        LD   L,A
        RET

; scroll_row: moves the top character row by one byte, to the left or the
; right: the INC HL / DEC HL below is rewritten by toggle.
scroll_row:
        LD   HL,screen
        LD   C,8
sr0:    PUSH HL
        LD   B,31
sr1:    LD   A,(HL)
scroll_step:
        INC  HL
        LD   (HL),A
        DJNZ sr1
        POP  HL
        INC  H
        DEC  C
        JR   NZ,sr0
        RET

; toggle: the other direction of the scroll and the other star shape.
toggle: LD   A,(scroll_step)
        XOR  23H XOR 2BH        ; INC HL <-> DEC HL
        LD   (scroll_step),A
        LD   HL,(draw_jump + 1)
        LD   DE,plain_line
        OR   A
        SBC  HL,DE
        LD   HL,double_line
        JR   Z,tg1
        LD   HL,plain_line
tg1:    LD   (draw_jump + 1),HL
        RET

; read_keys: space changes the border colour; its count sits in the LD.
read_keys:
        LD   BC,keys_row
        IN   A,(C)
        RRA
        RET  C
border_colour:
        LD   A,1
        INC  A
        AND  7
        LD   (border_colour + 1),A
        OUT  (border),A
        RET

after_frame:
        LD   B,0
af1:    DJNZ af1
        RET

stars:  DS   24 * 3, 0
