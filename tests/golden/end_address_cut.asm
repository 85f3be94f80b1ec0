; Run with /e109: the data run behind the first block is cut behind 0109H
; after three bytes, and the call target and the text behind the end
; address are defined in the trailer.

        ORG     0100H
START:  LD      HL,TEXT
        CALL    FAR
        RET
        DB      1,2,3,4,5,6,7,8,9
TEXT:   DB      "ABCD"
FAR:    RET

        END
