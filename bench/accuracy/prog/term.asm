; The ROM of a serial video terminal: characters from the host line are
; drawn on a 256 x 192 bitmap from an 8 x 8 font of 64 characters,
; control characters go through a table of (code, routine) records,
; escape sequences through the routine that a RAM vector holds, and the
; keyboard matrix is scanned in the 50 Hz interrupt and translated by two
; tables of 64 codes. The font, the tables and the texts take most of the
; ROM.
uart_data   EQU 00H
uart_status EQU 01H
kbd_row     EQU 02H             ; out: the row to scan; in: its keys
bell_port   EQU 03H

bitmap      EQU 0C000H          ; 32 bytes a line, 192 lines
ram         EQU 0E000H
cur_col     EQU ram
cur_row     EQU ram + 1
esc_vector  EQU ram + 2         ; word: the routine for the next character
esc_row     EQU ram + 4
key_buf     EQU ram + 5         ; 0: none
key_last    EQU ram + 6
shift       EQU ram + 7
stack_top   EQU 0F000H

COLS        EQU 32
ROWS        EQU 24

        ORG  0
        DI
        LD   SP,stack_top
        JP   init
        DS   38H - $, 0FFH

; The 50 Hz interrupt: scans the keyboard.
        ORG  38H
        PUSH AF
        PUSH BC
        PUSH DE
        PUSH HL
        CALL scan_keys
        POP  HL
        POP  DE
        POP  BC
        POP  AF
        EI
        RETI

init:   LD   HL,ram
        LD   B,16
in1:    LD   (HL),0
        INC  HL
        DJNZ in1
        LD   HL,normal_char
        LD   (esc_vector),HL
        CALL clear_screen
        LD   HL,banner
        CALL put_string
        IM   1
        EI

; The terminal: the host's characters to the screen, the keys to the host.
main:   IN   A,(uart_status)
        RRA
        JR   NC,mn1
        IN   A,(uart_data)
        AND  7FH
        CALL put_char
mn1:    LD   A,(key_buf)
        OR   A
        JR   Z,main
        LD   B,A
mn2:    IN   A,(uart_status)
        AND  2
        JR   Z,mn2
        LD   A,B
        OUT  (uart_data),A
        XOR  A
        LD   (key_buf),A
        JR   main

put_string:
        LD   A,(HL)
        OR   A
        RET  Z
        PUSH HL
        CALL put_char
        POP  HL
        INC  HL
        JR   put_string

; put_char: the character in A, through the escape vector.
put_char:
        LD   HL,(esc_vector)
        JP   (HL)

normal_char:
        CP   20H
        JR   C,control
        CP   60H
        JR   C,pc1
        SUB  20H                ; lower case shown as upper case
pc1:    CALL draw_char
        LD   HL,cur_col
        INC  (HL)
        LD   A,(HL)
        CP   COLS
        RET  C
        LD   (HL),0
        JP   line_feed

; control: the routine of the record whose code is A; others are ignored.
control:
        LD   HL,controls
ct1:    LD   B,(HL)
        INC  HL
        INC  B
        RET  Z                  ; FFH ends the table
        DEC  B
        CP   B
        JR   Z,ct2
        INC  HL
        INC  HL
        JR   ct1
ct2:    LD   E,(HL)
        INC  HL
        LD   D,(HL)
        EX   DE,HL
        JP   (HL)

controls:
        DB   07H
        DW   bell
        DB   08H
        DW   back_space
        DB   09H
        DW   tab
        DB   0AH
        DW   line_feed
        DB   0CH
        DW   clear_screen
        DB   0DH
        DW   carriage_return
        DB   1BH
        DW   escape
        DB   0FFH

bell:   LD   B,100
bl1:    OUT  (bell_port),A
        XOR  1
        LD   C,60
bl2:    DEC  C
        JR   NZ,bl2
        DJNZ bl1
        RET

back_space:
        LD   HL,cur_col
        LD   A,(HL)
        OR   A
        RET  Z
        DEC  (HL)
        RET

tab:    LD   A,(cur_col)
        OR   7
        INC  A
        CP   COLS
        JR   C,tb1
        LD   A,COLS - 1
tb1:    LD   (cur_col),A
        RET

carriage_return:
        XOR  A
        LD   (cur_col),A
        RET

line_feed:
        LD   HL,cur_row
        LD   A,(HL)
        CP   ROWS - 1
        JR   NC,scroll
        INC  (HL)
        RET

; scroll: the bitmap up by one row of characters, the last row cleared.
scroll: LD   HL,bitmap + 8 * COLS
        LD   DE,bitmap
        LD   BC,8 * COLS * (ROWS - 1)
        LDIR
        LD   H,D
        LD   L,E
        INC  DE
        LD   BC,8 * COLS - 1
        LD   (HL),0
        LDIR
        RET

clear_screen:
        LD   HL,bitmap
        LD   DE,bitmap + 1
        LD   BC,ROWS * 8 * COLS - 1
        LD   (HL),0
        LDIR
        XOR  A
        LD   (cur_col),A
        LD   (cur_row),A
        RET

; Escape sequences: ESC E clears the screen, ESC K the rest of the line,
; ESC Y row col moves the cursor (each plus 20H).
escape: LD   HL,esc_command
set_vector:
        LD   (esc_vector),HL
        RET
esc_command:
        LD   HL,normal_char
        LD   (esc_vector),HL
        CP   'E'
        JP   Z,clear_screen
        CP   'K'
        JR   Z,erase_line
        CP   'Y'
        RET  NZ
        LD   HL,esc_y_row
        JR   set_vector
esc_y_row:
        SUB  20H
        LD   (esc_row),A
        LD   HL,esc_y_col
        JR   set_vector
esc_y_col:
        SUB  20H
        CP   COLS
        JR   C,ey1
        LD   A,COLS - 1
ey1:    LD   (cur_col),A
        LD   A,(esc_row)
        CP   ROWS
        JR   C,ey2
        LD   A,ROWS - 1
ey2:    LD   (cur_row),A
        LD   HL,normal_char
        JR   set_vector

erase_line:
        LD   A,(cur_col)
        PUSH AF
el1:    LD   A,' '
        CALL draw_char
        LD   HL,cur_col
        INC  (HL)
        LD   A,(HL)
        CP   COLS
        JR   C,el1
        POP  AF
        LD   (cur_col),A
        RET

; draw_char: the glyph of A (20H..5FH) at the cursor.
draw_char:
        SUB  20H
        LD   L,A
        LD   H,0
        ADD  HL,HL
        ADD  HL,HL
        ADD  HL,HL
        LD   DE,font
        ADD  HL,DE
        EX   DE,HL
        LD   A,(cur_row)
        LD   H,A                ; row * 256 = row * 8 lines * 32 bytes
        LD   A,(cur_col)
        LD   L,A
        LD   BC,bitmap
        ADD  HL,BC
        LD   B,8
dc1:    LD   A,(DE)
        LD   (HL),A
        INC  DE
        LD   A,L
        ADD  A,COLS
        LD   L,A
        JR   NC,dc2
        INC  H
dc2:    DJNZ dc1
        RET

; scan_keys: the first key down in the eight rows of the matrix, through
; the key map (the shifted one while a shift key is down), into key_buf
; when it is new.
scan_keys:
        LD   A,7
        OUT  (kbd_row),A
        IN   A,(kbd_row)
        AND  01H
        LD   (shift),A
        LD   C,0
sk1:    LD   A,C
        OUT  (kbd_row),A
        IN   A,(kbd_row)
        OR   A
        JR   NZ,sk2
        INC  C
        LD   A,C
        CP   8
        JR   C,sk1
        XOR  A
        LD   (key_last),A
        RET
sk2:    LD   B,0
sk3:    RRA
        JR   C,sk4
        INC  B
        JR   sk3
sk4:    LD   A,C
        ADD  A,A
        ADD  A,A
        ADD  A,A
        ADD  A,B
        LD   E,A
        LD   D,0
        LD   HL,key_map
        LD   A,(shift)
        OR   A
        JR   Z,sk5
        LD   HL,shifted_map
sk5:    ADD  HL,DE
        LD   A,(HL)
        LD   HL,key_last
        CP   (HL)
        RET  Z
        LD   (HL),A
        OR   A
        RET  Z
        LD   (key_buf),A
        RET

; The codes of the 64 keys, row by row; 0 for the shift keys.
key_map:
        DB   '1234567', 08H
        DB   'qwertyu', 09H
        DB   'asdfghj', 0DH
        DB   'zxcvbnm', ' '
        DB   '890-=[]', 1BH
        DB   'iop;', 27H, 'kl,'
        DB   './', 5CH, '`', 0AH, 07H, 7FH, 00H
        DB   00H, 00H, 00H, 00H, 00H, 00H, 00H, 00H
shifted_map:
        DB   '!@#$%^&', 08H
        DB   'QWERTYU', 09H
        DB   'ASDFGHJ', 0DH
        DB   'ZXCVBNM', ' '
        DB   '*()_+{}', 1BH
        DB   'IOP:"KL<'
        DB   '>?|~', 0AH, 07H, 7FH, 00H
        DB   00H, 00H, 00H, 00H, 00H, 00H, 00H, 00H

banner: DB   0CH, 'VIDEO TERMINAL 1.2', 0DH, 0AH
        DB   '9600 BAUD, 8 BITS, NO PARITY', 0DH, 0AH, 0

; The font: 64 glyphs of 8 lines from 20H on, their five columns in bits
; 6 to 2.
font:
        DB   00H, 00H, 00H, 00H, 00H, 00H, 00H, 00H  ; space
        DB   10H, 10H, 10H, 10H, 10H, 00H, 10H, 00H  ; !
        DB   28H, 28H, 28H, 00H, 00H, 00H, 00H, 00H  ; "
        DB   28H, 28H, 7CH, 28H, 7CH, 28H, 28H, 00H  ; #
        DB   10H, 3CH, 50H, 38H, 14H, 78H, 10H, 00H  ; $
        DB   60H, 64H, 08H, 10H, 20H, 4CH, 0CH, 00H  ; %
        DB   30H, 48H, 50H, 20H, 54H, 48H, 34H, 00H  ; &
        DB   10H, 10H, 20H, 00H, 00H, 00H, 00H, 00H  ; quote
        DB   08H, 10H, 20H, 20H, 20H, 10H, 08H, 00H  ; (
        DB   20H, 10H, 08H, 08H, 08H, 10H, 20H, 00H  ; )
        DB   00H, 10H, 54H, 38H, 54H, 10H, 00H, 00H  ; *
        DB   00H, 10H, 10H, 7CH, 10H, 10H, 00H, 00H  ; +
        DB   00H, 00H, 00H, 00H, 30H, 10H, 20H, 00H  ; ,
        DB   00H, 00H, 00H, 7CH, 00H, 00H, 00H, 00H  ; -
        DB   00H, 00H, 00H, 00H, 00H, 30H, 30H, 00H  ; .
        DB   00H, 04H, 08H, 10H, 20H, 40H, 00H, 00H  ; /
        DB   38H, 44H, 4CH, 54H, 64H, 44H, 38H, 00H  ; 0
        DB   10H, 30H, 10H, 10H, 10H, 10H, 38H, 00H  ; 1
        DB   38H, 44H, 04H, 08H, 10H, 20H, 7CH, 00H  ; 2
        DB   7CH, 08H, 10H, 08H, 04H, 44H, 38H, 00H  ; 3
        DB   08H, 18H, 28H, 48H, 7CH, 08H, 08H, 00H  ; 4
        DB   7CH, 40H, 78H, 04H, 04H, 44H, 38H, 00H  ; 5
        DB   18H, 20H, 40H, 78H, 44H, 44H, 38H, 00H  ; 6
        DB   7CH, 04H, 08H, 10H, 20H, 20H, 20H, 00H  ; 7
        DB   38H, 44H, 44H, 38H, 44H, 44H, 38H, 00H  ; 8
        DB   38H, 44H, 44H, 3CH, 04H, 08H, 30H, 00H  ; 9
        DB   00H, 30H, 30H, 00H, 30H, 30H, 00H, 00H  ; :
        DB   00H, 30H, 30H, 00H, 30H, 10H, 20H, 00H  ; semicolon
        DB   08H, 10H, 20H, 40H, 20H, 10H, 08H, 00H  ; <
        DB   00H, 00H, 7CH, 00H, 7CH, 00H, 00H, 00H  ; =
        DB   20H, 10H, 08H, 04H, 08H, 10H, 20H, 00H  ; >
        DB   38H, 44H, 04H, 08H, 10H, 00H, 10H, 00H  ; ?
        DB   38H, 44H, 04H, 34H, 54H, 54H, 38H, 00H  ; @
        DB   38H, 44H, 44H, 7CH, 44H, 44H, 44H, 00H  ; A
        DB   78H, 44H, 44H, 78H, 44H, 44H, 78H, 00H  ; B
        DB   38H, 44H, 40H, 40H, 40H, 44H, 38H, 00H  ; C
        DB   70H, 48H, 44H, 44H, 44H, 48H, 70H, 00H  ; D
        DB   7CH, 40H, 40H, 78H, 40H, 40H, 7CH, 00H  ; E
        DB   7CH, 40H, 40H, 78H, 40H, 40H, 40H, 00H  ; F
        DB   38H, 44H, 40H, 5CH, 44H, 44H, 3CH, 00H  ; G
        DB   44H, 44H, 44H, 7CH, 44H, 44H, 44H, 00H  ; H
        DB   38H, 10H, 10H, 10H, 10H, 10H, 38H, 00H  ; I
        DB   1CH, 08H, 08H, 08H, 08H, 48H, 30H, 00H  ; J
        DB   44H, 48H, 50H, 60H, 50H, 48H, 44H, 00H  ; K
        DB   40H, 40H, 40H, 40H, 40H, 40H, 7CH, 00H  ; L
        DB   44H, 6CH, 54H, 54H, 44H, 44H, 44H, 00H  ; M
        DB   44H, 44H, 64H, 54H, 4CH, 44H, 44H, 00H  ; N
        DB   38H, 44H, 44H, 44H, 44H, 44H, 38H, 00H  ; O
        DB   78H, 44H, 44H, 78H, 40H, 40H, 40H, 00H  ; P
        DB   38H, 44H, 44H, 44H, 54H, 48H, 34H, 00H  ; Q
        DB   78H, 44H, 44H, 78H, 50H, 48H, 44H, 00H  ; R
        DB   3CH, 40H, 40H, 38H, 04H, 04H, 78H, 00H  ; S
        DB   7CH, 10H, 10H, 10H, 10H, 10H, 10H, 00H  ; T
        DB   44H, 44H, 44H, 44H, 44H, 44H, 38H, 00H  ; U
        DB   44H, 44H, 44H, 44H, 44H, 28H, 10H, 00H  ; V
        DB   44H, 44H, 44H, 54H, 54H, 54H, 28H, 00H  ; W
        DB   44H, 44H, 28H, 10H, 28H, 44H, 44H, 00H  ; X
        DB   44H, 44H, 44H, 28H, 10H, 10H, 10H, 00H  ; Y
        DB   7CH, 04H, 08H, 10H, 20H, 40H, 7CH, 00H  ; Z
        DB   38H, 20H, 20H, 20H, 20H, 20H, 38H, 00H  ; [
        DB   00H, 40H, 20H, 10H, 08H, 04H, 00H, 00H  ; backslash
        DB   38H, 08H, 08H, 08H, 08H, 08H, 38H, 00H  ; ]
        DB   10H, 28H, 44H, 00H, 00H, 00H, 00H, 00H  ; ^
        DB   00H, 00H, 00H, 00H, 00H, 00H, 7CH, 00H  ; _

        DS   1000H - $, 0FFH
