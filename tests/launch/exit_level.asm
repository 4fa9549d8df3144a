; Stands in for an emulator that fails at once (a missing ROM, a wrong
; option): ends with error level LEVEL.
;   nasm -f bin -DLEVEL=1 -o exit1.com exit_level.asm
        org 0x100
        cpu 8086
        mov ax, 0x4c00 | LEVEL
        int 0x21
