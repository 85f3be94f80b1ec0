; Eight bytes of header in front of the code, which begins at 0108H: run
; with /s108, the listing begins there with the start line instead of an
; ORG line, and the jump back into the header, below the start address, is
; defined in the trailer.

        ORG     0100H
HEADER: DB      "HEADER!!"
START:  LD      HL,MSG
        CALL    SHOW
        JP      HEADER
SHOW:   LD      A,(HL)
        RET
MSG:    DB      "HI",0

        END
