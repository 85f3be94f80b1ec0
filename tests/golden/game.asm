; A call, a data address named by an instruction, and the two bytes it
; names between the two blocks of code.
; golden: the listing reassembles

        ORG     0100H
START:  LD      A,41H
        CALL    NEXT
        RET
TEXT:   DB      "HI"
NEXT:   LD      HL,TEXT
        RET

        END
