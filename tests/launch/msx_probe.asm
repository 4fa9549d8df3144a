; A 16 KB cartridge that reports the machine it runs on: it copies the BIOS
; version byte (002Dh: 0 MSX1, 1 MSX2, 2 MSX2+) and ID byte (002Bh: bit 7
; set at 50 Hz) to C004h/C005h, then writes the marker "PLRN" at C000h last,
; so the marker means the copy is done.
VERSION: equ 002Dh
IDBYTE:  equ 002Bh
RESULT:  equ 0C000h

        org 4000h
        db "AB"                 ; cartridge ID
        dw init                 ; INIT
        dw 0, 0, 0              ; STATEMENT, DEVICE, TEXT
        ds 6, 0                 ; reserved
init:
        ld a, (VERSION)
        ld (RESULT + 4), a
        ld a, (IDBYTE)
        ld (RESULT + 5), a
        ld hl, marker
        ld de, RESULT
        ld bc, 4
        ldir
        ei
forever:
        jr forever              ; never back to the BIOS
marker:
        db "PLRN"
        ds 8000h - $, 0FFh      ; pad to 16 KB
