; Stands in for the emulator to show what it finds in DOS: writes its
; environment into ENV.TXT in the current folder, one VAR=value a line
; (CR LF), and ends with error level 0 (1 when the file cannot be made).
        org 0x100
        cpu 8086
        mov ah, 0x3c
        xor cx, cx
        mov dx, name
        int 0x21
        jc .fail
        mov bx, ax
        mov ax, [0x2c]          ; the environment's segment, from the PSP
        push ds
        mov ds, ax
        xor si, si
.var:   cmp byte [si], 0        ; an empty string ends the block
        je .end
        mov dx, si
        xor cx, cx
.len:   cmp byte [si], 0
        je .write
        inc si
        inc cx
        jmp .len
.write: mov ah, 0x40
        int 0x21
        inc si
        push ds
        push cs
        pop ds
        mov dx, crlf
        mov cx, 2
        mov ah, 0x40
        int 0x21
        pop ds
        jmp .var
.end:   pop ds
        mov ah, 0x3e
        int 0x21
        mov ax, 0x4c00
        int 0x21
.fail:  mov ax, 0x4c01
        int 0x21
name    db 'ENV.TXT', 0
crlf    db 13, 10
