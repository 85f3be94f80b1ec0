# The titles and comments of titled.asm, with HTML in their words.
c 0100-0106 Main <program> & "start"
c 0107-010B Prints the '$' string at DE <via BDOS>
t 010C-0125 The <greeting> & "text"
n 0100 START
n 0107 PRINT
n 010C MSG
> 0107 Takes <DE> & calls "BDOS" 9
; 0103 calls PRINT & returns <here>
