; The BIOS of a CP/M 2.2 system on a board with a serial controller, a
; counter/timer and a floppy controller, at F200H. The system calls it only
; through its table of seventeen JPs at its start. The serial controller
; and the timer interrupt in mode 2, through the table of handler
; addresses at F300H. Each drive has a parameter header of addresses:
; its translation table, a scratch area, the directory buffer, its
; parameter block and its allocation vectors, which are all data.
ccp         EQU 0DC00H
bdos_entry  EQU 0E406H
nsects      EQU 44              ; the system's sectors on tracks 0 and 1

sio_a_data  EQU 80H
sio_a_ctrl  EQU 81H
ctc0        EQU 84H
fdc_cmd     EQU 88H
fdc_track   EQU 89H
fdc_sector  EQU 8AH
fdc_data    EQU 8BH
fdc_drive   EQU 8CH

iobyte      EQU 0003H
cdisk       EQU 0004H
buff        EQU 0080H

        ORG  0F200H
        JP   boot
wboote: JP   wboot
        JP   const
        JP   conin
        JP   conout
        JP   list
        JP   punch
        JP   reader
        JP   home
        JP   seldsk
        JP   settrk
        JP   setsec
        JP   setdma
        JP   read
        JP   write
        JP   listst
        JP   sectran

; The disk parameter headers, one per drive: XLT, three scratch words,
; DIRBUF, DPB, CSV, ALV.
dpbase: DW   trans, 0, 0, 0, dirbf, dpblk, chk00, all00
        DW   trans, 0, 0, 0, dirbf, dpblk, chk01, all01

; The translation of the 26 sectors of a track, skew 6.
trans:  DB   1, 7, 13, 19, 25, 5, 11, 17, 23, 3, 9, 15, 21
        DB   2, 8, 14, 20, 26, 6, 12, 18, 24, 4, 10, 16, 22

; The disk parameter block of an 8-inch single-density drive.
dpblk:  DW   26                 ; sectors a track
        DB   3                  ; block shift
        DB   7                  ; block mask
        DB   0                  ; extent mask
        DW   242                ; blocks on the disk, less one
        DW   63                 ; directory entries, less one
        DB   0C0H, 0            ; directory blocks
        DW   16                 ; check size
        DW   2                  ; reserved tracks

signon: DB   0DH, 0AH, '60K CP/M 2.2, BIOS 1.4', 0DH, 0AH, 0
        DS   0F300H - $, 0

; The handlers of mode 2 interrupts, by the vector each device gives.
        ORG  0F300H
int_table:
        DW   sio_tx_empty, sio_status, sio_rx_ready, sio_special
        DW   ctc_tick, int_ignore, int_ignore, int_ignore

boot:   LD   SP,buff
        LD   HL,signon
        CALL prmsg
        XOR  A
        LD   (iobyte),A
        LD   (cdisk),A
        CALL init_devices
        JR   gocpm

; wboot: reads the system back from tracks 0 and 1, then starts it.
wboot:  LD   SP,buff
        LD   C,0
        CALL seldsk
        CALL home
        LD   B,nsects
        LD   C,0                ; track
        LD   D,2                ; sector
        LD   HL,ccp
wb1:    PUSH BC
        PUSH DE
        PUSH HL
        LD   C,D
        CALL setsec
        POP  BC
        PUSH BC
        CALL setdma
        CALL read
        OR   A
        JR   NZ,wboot
        POP  HL
        LD   DE,128
        ADD  HL,DE
        POP  DE
        POP  BC
        DEC  B
        JR   Z,gocpm
        INC  D
        LD   A,D
        CP   27
        JR   C,wb1
        LD   D,1
        INC  C
        PUSH BC
        PUSH DE
        PUSH HL
        CALL settrk
        POP  HL
        POP  DE
        POP  BC
        JR   wb1

; gocpm: the jumps at 0000H and 0005H, the default DMA, then the CCP.
gocpm:  LD   A,0C3H
        LD   (0),A
        LD   HL,wboote
        LD   (1),HL
        LD   (5),A
        LD   HL,bdos_entry
        LD   (6),HL
        LD   BC,buff
        CALL setdma
        EI
        LD   A,(cdisk)
        LD   C,A
        JP   ccp

; init_devices: the serial port, the timer, mode 2 with the table above.
init_devices:
        LD   HL,sio_init
        LD   B,sio_init_end - sio_init
        LD   C,sio_a_ctrl
        OTIR
        LD   A,int_table AND 0FFH
        OUT  (ctc0),A
        LD   A,0A7H
        OUT  (ctc0),A
        LD   A,156
        OUT  (ctc0),A
        LD   A,int_table >> 8
        LD   I,A
        IM   2
        RET

sio_init:
        DB   18H                ; reset the channel
        DB   04H, 44H           ; x16 clock, one stop bit, no parity
        DB   03H, 0C1H          ; receive 8 bits
        DB   05H, 0EAH          ; transmit 8 bits, DTR, RTS
        DB   01H, 18H           ; interrupt on every character received
sio_init_end:

; The console: a buffer of 16 characters that the receive interrupt fills.
const:  LD   A,(rx_count)
        OR   A
        RET  Z
        LD   A,0FFH
        RET

conin:  LD   A,(rx_count)
        OR   A
        JR   Z,conin
        DI
        DEC  A
        LD   (rx_count),A
        LD   HL,(rx_out)
        LD   C,(HL)
        INC  L
        LD   A,L
        AND  0FH
        OR   rx_buf AND 0F0H
        LD   L,A
        LD   (rx_out),HL
        EI
        LD   A,C
        AND  7FH
        RET

conout: IN   A,(sio_a_ctrl)
        AND  04H
        JR   Z,conout
        LD   A,C
        OUT  (sio_a_data),A
        RET

; No printer, punch or reader on this board: the printer is never ready,
; the reader gives end of file.
list:   RET
punch:  RET
reader: LD   A,1AH
        RET
listst: XOR  A
        RET

home:   LD   C,0
settrk: LD   A,C
        LD   (track),A
        RET

seldsk: LD   HL,0
        LD   A,C
        CP   2
        RET  NC
        LD   (disk),A
        OUT  (fdc_drive),A
        LD   L,C
        LD   H,0
        ADD  HL,HL
        ADD  HL,HL
        ADD  HL,HL
        ADD  HL,HL
        LD   DE,dpbase
        ADD  HL,DE
        RET

setsec: LD   A,C
        LD   (sector),A
        RET

setdma: LD   (dma),BC
        RET

sectran:
        EX   DE,HL
        ADD  HL,BC
        LD   L,(HL)
        LD   H,0
        RET

; read and write: one sector of 128 bytes between the disk and the DMA
; address; A = 0 when it worked.
read:   LD   A,88H
        CALL seek
        RET  NZ
        LD   HL,(dma)
        LD   B,128
rd1:    IN   A,(fdc_cmd)
        BIT  1,A
        JR   Z,rd1
        IN   A,(fdc_data)
        LD   (HL),A
        INC  HL
        DJNZ rd1
        JR   finish

write:  LD   A,0A8H
        CALL seek
        RET  NZ
        LD   HL,(dma)
        LD   B,128
wr1:    IN   A,(fdc_cmd)
        BIT  1,A
        JR   Z,wr1
        LD   A,(HL)
        OUT  (fdc_data),A
        INC  HL
        DJNZ wr1
finish: IN   A,(fdc_cmd)
        BIT  0,A
        JR   NZ,finish
        AND  5CH
        RET  Z
        LD   A,1
        RET

; seek: the track and the sector to the controller, then command A.
seek:   PUSH AF
        LD   A,(track)
        OUT  (fdc_track),A
        LD   A,(sector)
        OUT  (fdc_sector),A
        POP  AF
        OUT  (fdc_cmd),A
sk1:    IN   A,(fdc_cmd)
        BIT  0,A
        JR   Z,sk1
        XOR  A
        RET

prmsg:  LD   A,(HL)
        OR   A
        RET  Z
        PUSH HL
        LD   C,A
        CALL conout
        POP  HL
        INC  HL
        JR   prmsg

; The interrupt handlers.
sio_rx_ready:
        PUSH AF
        PUSH HL
        IN   A,(sio_a_data)
        LD   HL,(rx_in)
        LD   (HL),A
        INC  L
        LD   A,L
        AND  0FH
        OR   rx_buf AND 0F0H
        LD   L,A
        LD   (rx_in),HL
        LD   HL,rx_count
        INC  (HL)
        POP  HL
        POP  AF
        EI
        RETI

sio_tx_empty:
        PUSH AF
        LD   A,28H              ; reset the transmit interrupt
        OUT  (sio_a_ctrl),A
        POP  AF
        EI
        RETI

sio_status:
sio_special:
        PUSH AF
        LD   A,30H              ; reset the error
        OUT  (sio_a_ctrl),A
        LD   A,10H
        OUT  (sio_a_ctrl),A
        POP  AF
        EI
        RETI

ctc_tick:
        PUSH HL
        LD   HL,(ticks)
        INC  HL
        LD   (ticks),HL
        POP  HL
int_ignore:
        EI
        RETI

; The BIOS's variables and buffers, behind its code.
track:  DB   0
sector: DB   0
disk:   DB   0
dma:    DW   buff
ticks:  DW   0
rx_in:  DW   rx_buf
rx_out: DW   rx_buf
rx_count:
        DB   0
        DS   0F600H - $, 0
rx_buf: DS   16
dirbf:  DS   128
all00:  DS   31
all01:  DS   31
chk00:  DS   16
chk01:  DS   16
