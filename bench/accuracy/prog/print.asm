; A tiny text adventure for a home computer with a ROM console routine at
; 0010H, loaded and started at 8000H. Its messages sit inline behind the
; calls that print them: `CALL say` prints up to a 0 byte, `CALL sayh`
; up to the character with bit 7 set, and both return behind the text.
; The rooms are routines in a table; the words the parser knows are a list
; of names ending in bit 7, each followed by its verb number.
rom_putc    EQU 0010H
rom_getc    EQU 0013H

        ORG  8000H
start:  LD   SP,0A000H
        CALL say
        DB   0CH, 'THE CELLAR', 0DH, 'Type N S E W, LOOK, GET, DROP or QUIT.', 0DH, 0
        XOR  A
        LD   (room),A
        LD   (carried),A
        LD   A,1
        LD   (lamp_at),A
        LD   A,3
        LD   (key_at),A
new_room:
        CALL describe
turn:   CALL sayh
        DB   0DH, '>', ' ' + 80H
        CALL read_line
        CALL parse
        JR   C,unknown
        ADD  A,A
        LD   E,A
        LD   D,0
        LD   HL,verbs
        ADD  HL,DE
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        JP   (HL)
unknown:
        CALL say
        DB   'I do not know that word.', 0
        JR   turn

verbs:  DW   go_north, go_south, go_east, go_west, look, get, drop, quit

; describe: the routine of the current room, then what lies there.
describe:
        LD   A,(room)
        ADD  A,A
        LD   E,A
        LD   D,0
        LD   HL,rooms
        ADD  HL,DE
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        CALL call_hl
        LD   A,(room)
        LD   B,A
        LD   A,(lamp_at)
        CP   B
        JR   NZ,ds1
        CALL say
        DB   0DH, 'A brass lamp lies here.', 0
ds1:    LD   A,(key_at)
        CP   B
        RET  NZ
        CALL sayh
        DB   0DH, 'There is a small key', '.' + 80H
        RET

call_hl:
        JP   (HL)

rooms:  DW   room_cellar, room_passage, room_well, room_vault

room_cellar:
        CALL say
        DB   'You are in a damp cellar. Steps lead up, but the trapdoor is '
        DB   'shut. A passage runs north.', 0
        RET
room_passage:
        CALL dark
        RET  C
        CALL say
        DB   'A narrow passage. It bends east; the cellar is south.', 0
        RET
room_well:
        CALL dark
        RET  C
        CALL sayh
        DB   'You stand at the rim of a dry well. West is the passage', '.' + 80H
        RET
room_vault:
        CALL say
        DB   'The vault! Gold glints in the light of your lamp.', 0
        LD   A,(carried)
        AND  2
        RET  Z
        CALL say
        DB   0DH, 'The key opens the chest. You win.', 0DH, 0
        JP   quit

; dark: carry, and a message, when the lamp is not carried.
dark:   LD   A,(carried)
        AND  1
        RET  NZ
        CALL say
        DB   'It is too dark to see.', 0
        SCF
        RET

; The exits of each room: north, south, east, west; FFH for none.
exits:  DB   1, 0FFH, 0FFH, 0FFH
        DB   0FFH, 0, 2, 0FFH
        DB   0FFH, 3, 0FFH, 1
        DB   2, 0FFH, 0FFH, 0FFH

go_north:
        LD   C,0
        JR   go
go_south:
        LD   C,1
        JR   go
go_east:
        LD   C,2
        JR   go
go_west:
        LD   C,3
go:     LD   A,(room)
        ADD  A,A
        ADD  A,A
        ADD  A,C
        LD   E,A
        LD   D,0
        LD   HL,exits
        ADD  HL,DE
        LD   A,(HL)
        CP   0FFH
        JR   Z,no_way
        LD   (room),A
        JP   new_room
no_way: CALL say
        DB   'You cannot go that way.', 0
        JP   turn

look:   CALL describe
        JP   turn

get:    LD   A,(room)
        LD   B,A
        LD   HL,lamp_at
        LD   C,1
        CALL take
        LD   HL,key_at
        LD   C,2
        CALL take
        JP   turn
take:   LD   A,(HL)
        CP   B
        RET  NZ
        LD   (HL),0FFH
        LD   A,(carried)
        OR   C
        LD   (carried),A
        CALL sayh
        DB   'Taken', '.' + 80H
        RET

drop:   LD   A,(carried)
        OR   A
        JR   NZ,dr1
        CALL say
        DB   'You carry nothing.', 0
        JP   turn
dr1:    LD   A,(room)
        LD   HL,carried
        BIT  0,(HL)
        JR   Z,dr2
        LD   (lamp_at),A
dr2:    BIT  1,(HL)
        JR   Z,dr3
        LD   (key_at),A
dr3:    LD   (HL),0
        CALL say
        DB   'Dropped.', 0
        JP   turn

quit:   CALL say
        DB   0DH, 'Goodbye.', 0DH, 0
        RST  0

; say: prints the text behind the call up to its 0, returns behind it.
say:    EX   (SP),HL
        PUSH AF
sy1:    LD   A,(HL)
        INC  HL
        OR   A
        JR   Z,sy2
        CALL rom_putc
        JR   sy1
sy2:    POP  AF
        EX   (SP),HL
        RET

; sayh: prints the text behind the call up to the character with bit 7
; set, and goes on behind it.
sayh:   POP  HL
sh1:    LD   A,(HL)
        INC  HL
        PUSH AF
        AND  7FH
        CALL rom_putc
        POP  AF
        OR   A
        JP   P,sh1
        JP   (HL)

; read_line: a line into line_buf, upper case, ending in 0.
read_line:
        LD   HL,line_buf
        LD   B,20
rl1:    CALL rom_getc
        CP   0DH
        JR   Z,rl3
        CP   'a'
        JR   C,rl2
        SUB  20H
rl2:    LD   (HL),A
        INC  HL
        CALL rom_putc
        DJNZ rl1
rl3:    LD   (HL),0
        RET

; parse: the verb number of the first word of the line in A; carry when
; the word is not in the list.
parse:  LD   HL,words
pa1:    LD   A,(HL)
        OR   A
        SCF
        RET  Z
        LD   DE,line_buf
pa2:    LD   A,(DE)
        LD   C,(HL)
        RES  7,C
        CP   C
        JR   NZ,pa4
        INC  DE
        BIT  7,(HL)
        INC  HL
        JR   Z,pa2
        LD   A,(DE)
        OR   A
        JR   Z,pa3
        CP   ' '
        JR   NZ,pa5
pa3:    LD   A,(HL)
        OR   A
        RET
pa4:    BIT  7,(HL)
        INC  HL
        JR   Z,pa4
pa5:    INC  HL
        JR   pa1

words:  DB   'N' + 80H, 0
        DB   'NORT', 'H' + 80H, 0
        DB   'S' + 80H, 1
        DB   'SOUT', 'H' + 80H, 1
        DB   'E' + 80H, 2
        DB   'EAS', 'T' + 80H, 2
        DB   'W' + 80H, 3
        DB   'WES', 'T' + 80H, 3
        DB   'LOO', 'K' + 80H, 4
        DB   'L' + 80H, 4
        DB   'GE', 'T' + 80H, 5
        DB   'TAK', 'E' + 80H, 5
        DB   'DRO', 'P' + 80H, 6
        DB   'QUI', 'T' + 80H, 7
        DB   0

room:     DB 0
carried:  DB 0
lamp_at:  DB 0
key_at:   DB 0
line_buf: DS 21
