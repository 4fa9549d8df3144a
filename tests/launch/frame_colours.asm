; A 16 KB cartridge that changes the backdrop colour at every frame, so that
; each picture openMSX draws shows which frame it is. It polls the VDP's frame
; flag with interrupts off, and writes "PLRN" at C000h once it runs.
RESULT: equ 0C000h

        org 4000h
        db "AB"                 ; cartridge ID
        dw init                 ; INIT
        dw 0, 0, 0              ; STATEMENT, DEVICE, TEXT
        ds 6, 0                 ; reserved
init:
        di
        ld hl, marker
        ld de, RESULT
        ld bc, 4
        ldir
        ld b, 0
frame:
        in a, (99h)             ; status register 0: bit 7, a frame has ended
        and 80h
        jr z, frame
        inc b
        ld a, b
        and 0Fh
        out (99h), a            ; the colour...
        ld a, 87h
        out (99h), a            ; ...into register 7, the backdrop
        jr frame
marker:
        db "PLRN"
        ds 8000h - $, 0FFh      ; pad to 16 KB
