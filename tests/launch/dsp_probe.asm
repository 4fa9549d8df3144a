; Stands in for the emulator to show whether the Sound Blaster at 240h
; answers: resets its DSP and writes DSP.TXT in the current folder, "RESET
; OK" when the DSP answers the reset with AAh, else "NO ANSWER" (CR LF
; after either); ends with error level 0 (1 when the file cannot be made).
        org 0x100
        cpu 8086
        mov dx, 0x246           ; reset port
        mov al, 1
        out dx, al
        mov cx, 100             ; hold the reset for a few microseconds
.hold:  in al, dx
        loop .hold
        xor al, al
        out dx, al
        mov cx, 0xffff
.poll:  mov dx, 0x24e           ; read-buffer status: bit 7 once data waits
        in al, dx
        test al, 0x80
        jnz .read
        loop .poll
        jmp .none
.read:  mov dx, 0x24a           ; read data
        in al, dx
        cmp al, 0xaa
        jne .none
        mov si, ok
        mov cx, ok_len
        jmp .save
.none:  mov si, none
        mov cx, none_len
.save:  push cx
        mov ah, 0x3c
        xor cx, cx
        mov dx, name
        int 0x21
        pop cx
        jc .fail
        mov bx, ax
        mov dx, si
        mov ah, 0x40
        int 0x21
        mov ah, 0x3e
        int 0x21
        mov ax, 0x4c00
        int 0x21
.fail:  mov ax, 0x4c01
        int 0x21
name    db 'DSP.TXT', 0
ok      db 'RESET OK', 13, 10
ok_len  equ $ - ok
none    db 'NO ANSWER', 13, 10
none_len equ $ - none
