; An 8 KiB cartridge for an MSX-style home computer, at 4000H. The
; computer finds it by its header: 'AB', then the addresses of INIT (run
; at start-up), STATEMENT (BASIC's CALL statements), DEVICE and TEXT
; (none here). INIT sets up the screen and installs a timer hook; the
; game runs from the hook and the main loop. STATEMENT knows CALL SCORE
; and CALL RESET. All of the computer's services are calls into its
; BIOS, below 4000H.
wrtvdp      EQU 0047H
ldirvm      EQU 005CH
filvrm      EQU 0056H
init32      EQU 006FH
chget       EQU 009FH
chput       EQU 00A2H
beep        EQU 00C0H
gtstck      EQU 00D5H
gttrig      EQU 00D8H
snsmat      EQU 0141H

procnm      EQU 0FD89H          ; the name of the CALL statement
h_timi      EQU 0FD9FH          ; the timer interrupt hook, 5 bytes
jiffy       EQU 0FC9EH

vars        EQU 0E000H
player_x    EQU vars
player_y    EQU vars + 1
score       EQU vars + 2        ; word
frames      EQU vars + 4
old_hook    EQU vars + 5        ; 5 bytes
pattern_tab EQU 0000H           ; VRAM
name_tab    EQU 1800H
sprite_attr EQU 1B00H
sprite_pat  EQU 3800H

        ORG  4000H
        DB   'AB'
        DW   init
        DW   statement
        DW   0                  ; no device
        DW   0                  ; no BASIC program
        DS   6, 0

init:   LD   HL,h_timi
        LD   DE,old_hook
        LD   BC,5
        LDIR
        DI
        LD   A,0C3H             ; JP tick
        LD   (h_timi),A
        LD   HL,tick
        LD   (h_timi + 1),HL
        EI
        CALL init32
        LD   HL,tiles
        LD   DE,pattern_tab + 8 * 128
        LD   BC,tiles_end - tiles
        CALL ldirvm
        LD   HL,player_sprite
        LD   DE,sprite_pat
        LD   BC,32
        CALL ldirvm
        LD   HL,title
        CALL print
        XOR  A
        LD   (score),A
        LD   (score + 1),A
        LD   A,120
        LD   (player_x),A
        LD   A,96
        LD   (player_y),A
        CALL chget
        CALL draw_field
game:   CALL move_player
        CALL put_sprite
        XOR  A
        CALL gttrig
        OR   A
        JR   Z,game
        CALL beep
        LD   HL,(score)
        INC  HL
        LD   (score),HL
        JR   game

; tick: the timer hook; counts frames, then runs the old hook.
tick:   PUSH AF
        LD   A,(frames)
        INC  A
        LD   (frames),A
        POP  AF
        JP   old_hook

; move_player: one step in the direction of the cursor keys.
move_player:
        XOR  A
        CALL gtstck
        OR   A
        RET  Z
        DEC  A
        ADD  A,A
        LD   E,A
        LD   D,0
        LD   HL,directions
        ADD  HL,DE
        LD   A,(player_x)
        ADD  A,(HL)
        LD   (player_x),A
        INC  HL
        LD   A,(player_y)
        ADD  A,(HL)
        CP   184
        RET  NC
        LD   (player_y),A
        RET

; The steps of the eight directions, x and y, from up clockwise.
directions:
        DB   0, -2,  2, -2,  2, 0,  2, 2
        DB   0, 2,  -2, 2,  -2, 0, -2, -2

put_sprite:
        LD   HL,sprite_attr
        CALL set_write
        LD   A,(player_y)
        OUT  (98H),A
        LD   A,(player_x)
        OUT  (98H),A
        XOR  A
        OUT  (98H),A
        LD   A,15
        OUT  (98H),A
        RET

; set_write: the VDP's address for writing, HL.
set_write:
        DI
        LD   A,L
        OUT  (99H),A
        LD   A,H
        AND  3FH
        OR   40H
        OUT  (99H),A
        EI
        RET

; draw_field: a border of wall tiles around the screen.
draw_field:
        LD   HL,name_tab
        LD   BC,32
        LD   A,128
        CALL filvrm
        LD   HL,name_tab + 23 * 32
        LD   BC,32
        LD   A,128
        CALL filvrm
        LD   HL,name_tab + 32
        LD   B,22
df1:    PUSH BC
        PUSH HL
        CALL set_write
        LD   A,129
        OUT  (98H),A
        LD   DE,31
        ADD  HL,DE
        CALL set_write
        LD   A,129
        OUT  (98H),A
        POP  HL
        LD   DE,32
        ADD  HL,DE
        POP  BC
        DJNZ df1
        RET

; print: the string at HL, to its 0, through the BIOS.
print:  LD   A,(HL)
        OR   A
        RET  Z
        CALL chput
        INC  HL
        JR   print

; statement: BASIC's CALL. HL points behind the name in the BASIC text;
; the name is at procnm. Carry clear when the statement is ours.
statement:
        PUSH HL
        LD   IX,commands
st1:    LD   A,(IX+0)
        OR   A
        JR   Z,st_not_ours
        PUSH IX
        POP  DE
        LD   HL,procnm
st2:    LD   A,(DE)
        CP   (HL)
        JR   NZ,st_next
        OR   A
        JR   Z,st_found
        INC  DE
        INC  HL
        JR   st2
st_next:
        LD   DE,8
        ADD  IX,DE
        JR   st1
st_found:
        LD   L,(IX+6)
        LD   H,(IX+7)
        CALL jp_hl
        POP  HL
        OR   A
        RET
st_not_ours:
        POP  HL
        SCF
        RET

jp_hl:  JP   (HL)

; The CALL statements: the name, padded with 0 to six bytes, then its
; routine.
commands:
        DB   'SCORE', 0
        DW   call_score
        DB   'RESET', 0
        DW   call_reset
        DB   0

call_score:
        LD   HL,(score)
        LD   B,0
cs1:    PUSH BC
        LD   DE,10
        LD   A,16
        LD   C,L
        LD   B,H
        LD   HL,0
cs2:    SLA  C
        RL   B
        ADC  HL,HL
        SBC  HL,DE
        JR   NC,cs3
        ADD  HL,DE
        JR   cs4
cs3:    INC  C
cs4:    DEC  A
        JR   NZ,cs2
        LD   A,L
        LD   H,B
        LD   L,C
        POP  BC
        PUSH AF
        INC  B
        LD   A,H
        OR   L
        JR   NZ,cs1
cs5:    POP  AF
        ADD  A,'0'
        CALL chput
        DJNZ cs5
        RET

call_reset:
        LD   HL,0
        LD   (score),HL
        RET

title:  DB   'CAVE RUNNER', 0DH, 0AH, 'PRESS A KEY', 0

; Two tiles: a wall of bricks and a wall edge.
tiles:  DB   0FFH, 81H, 81H, 0FFH, 0FFH, 18H, 18H, 0FFH
        DB   18H, 18H, 18H, 0FFH, 0FFH, 18H, 18H, 18H
tiles_end:

player_sprite:
        DB   03H, 07H, 0FH, 1FH, 3FH, 7FH, 0FFH, 0FFH
        DB   0FFH, 0FFH, 7FH, 3FH, 1FH, 0FH, 07H, 03H
        DB   0C0H, 0E0H, 0F0H, 0F8H, 0FCH, 0FEH, 0FFH, 0FFH
        DB   0FFH, 0FFH, 0FEH, 0FCH, 0F8H, 0F0H, 0E0H, 0C0H

        DS   6000H - $, 0FFH
