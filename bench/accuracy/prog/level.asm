; A game-like program whose data look like code: level maps of bytes from a
; pseudo-random sequence between the routines, a sprite table of
; addresses, a routine reached only through a table of pointers, a score
; routine behind data that a jump skips, and the unused rest of the ROM
; filled with FF.
screen  EQU  4000H
state   EQU  8000H
seed    DEFL 5

        ORG  0
        LD   SP,0
        CALL init
frame:  CALL move
        CALL draw
        LD   HL,state
        INC  (HL)
        LD   A,(HL)
        AND  3
        ADD  A,A
        LD   E,A
        LD   D,0
        LD   HL,phases
        ADD  HL,DE
        LD   A,(HL)
        INC  HL
        LD   H,(HL)
        LD   L,A
        CALL call_hl
        JR   frame

call_hl: JP  (HL)

phases: DW   phase0, phase1, phase2, phase3

init:   LD   HL,screen
        LD   DE,screen + 1
        LD   BC,1800H
        LD   (HL),0
        LDIR
        LD   HL,level1
        LD   (state + 1),HL
        RET

; The first level: 256 bytes of the sequence seed * 75 + 74 mod 257.
level1:
        REPT 256
seed    DEFL (seed * 75 + 74) MOD 257
        DB   seed AND 0FFH
        ENDM

move:   LD   HL,(state + 1)
        LD   A,(HL)
        INC  HL
        LD   (state + 1),HL
        AND  7
        RET  Z
        LD   B,A
mv1:    CALL step
        DJNZ mv1
        RET

step:   LD   IX,sprites
        LD   A,(IX+0)
        ADD  A,(IX+1)
        LD   (IX+0),A
        RET

draw:   LD   HL,sprites
        LD   DE,screen
        LD   B,8
dr1:    LD   A,(HL)
        LD   (DE),A
        INC  HL
        INC  E
        DJNZ dr1
        JR   score
; A table of sprite addresses that the jump above skips.
        DW   sprite0, sprite1, sprite2, sprite3
score:  LD   A,(state + 3)
        ADD  A,10H
        DAA
        LD   (state + 3),A
        RET

phase0: LD   A,1
        OUT  (0FEH),A
        RET
phase1: LD   A,2
        OUT  (0FEH),A
        RET
phase2: LD   HL,level2
        LD   (state + 1),HL
        RET
phase3: XOR  A
        OUT  (0FEH),A
        RET

sprites: DB  10H, 20H, 30H, 40H, 50H, 60H, 70H, 80H
sprite0: DB  18H, 3CH, 7EH, 0FFH, 0FFH, 7EH, 3CH, 18H
sprite1: DB  81H, 42H, 24H, 18H, 18H, 24H, 42H, 81H
sprite2: DB  0FFH, 81H, 81H, 81H, 81H, 81H, 81H, 0FFH
sprite3: DB  00H, 66H, 0FFH, 0FFH, 7EH, 3CH, 18H, 00H

; The second level: 512 more bytes of the sequence.
level2:
        REPT 512
seed    DEFL (seed * 75 + 74) MOD 257
        DB   seed AND 0FFH
        ENDM

        DS   800H - $, 0FFH
