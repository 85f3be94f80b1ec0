; A CP/M program for the browser test of a control file's titles and
; comments: the control file titled.ctl names its parts, in words that are
; HTML.
        ORG  0100H
START:  LD   DE,MSG
        CALL PRINT
        RET
PRINT:  LD   C,9
        JP   5
MSG:    DB   "Hello <world> & 'friends'$"
