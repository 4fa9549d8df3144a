; Stands in for fmsx-dos.exe inside DOSBox in the tests (a .COM runs whatever
; its name). It reads the response file named by "@file" on its command line,
; opens every file quoted there, writes "DOSWROTE" over the first 8 bytes of
; each disk image ("-disk" lines) and records what it saw in SEEN.TXT in the
; current folder, one line each:
;   ARGS <command tail>        CWD <drive>:\<folder>
;   OPEN <name> <first 16 bytes>   WROTE <name>   NOWRITE <name>   FAIL <name>
;   NORESPONSE (the response file could not be read)
;   SAVE D:\CART1.SAV <first 16 bytes> when that file is there, else
;   MADE D:\CART1.SAV once it made it (as an emulator saves a cartridge's RAM)
;   END
; Built with -DSAVE_ANEW it saves as some emulators do: it deletes
; D:\CART1.SAV first and writes it anew, and it keeps a file in a folder of
; its own, D:\SAVES\SLOT1.DAT ("MADE D:\SAVES\SLOT1.DAT").
        org 0x100
        cpu 8086

start:
        ; the log first, so every later step can report into it
        mov ah, 0x3c
        xor cx, cx
        mov dx, log_name
        int 0x21
        jc fail
        mov [log], ax

        ; the command tail: " @Pelarune.tmp\r"
        mov si, 0x81
        mov di, tail_text
.copy:  lodsb
        cmp al, 0x0d
        je .copied
        stosb
        jmp .copy
.copied:
        mov byte [di], 0
        mov dx, tag_args
        call log_str
        mov dx, tail_text
        call log_str
        call log_crlf

        ; current drive and folder
        mov ah, 0x19
        int 0x21
        add al, 'A'
        mov [drive_text], al
        mov ah, 0x47
        xor dl, dl
        mov si, dir_text
        int 0x21
        mov dx, tag_cwd
        call log_str
        mov dx, drive_text
        call log_str
        mov dx, dir_text
        call log_str
        call log_crlf

        ; the response file name: after the first '@' of the tail
        mov si, tail_text
.find_at:
        lodsb
        or al, al
        jz no_response
        cmp al, '@'
        jne .find_at
        mov dx, si
        mov ax, 0x3d00
        int 0x21
        jc no_response
        mov bx, ax
        mov ah, 0x3f
        mov cx, BUFSIZE - 1
        mov dx, buffer
        int 0x21
        jc no_response
        mov si, ax
        mov byte [buffer + si], 0
        mov ah, 0x3e
        int 0x21

        ; each line: a quoted name is opened; "-disk" lines are written to
        mov si, buffer
next_line:
        cmp byte [si], 0
        je done
        mov [line_start], si
        mov byte [is_disk], 0
        cmp word [si], '-d'
        jne .scan
        cmp word [si + 2], 'is'
        jne .scan
        cmp byte [si + 4], 'k'
        jne .scan
        mov byte [is_disk], 1
.scan:  lodsb
        or al, al
        jz done
        cmp al, 0x0a
        je next_line
        cmp al, '"'
        jne .scan
        mov [name_start], si
.name:  lodsb
        or al, al
        jz done
        cmp al, '"'
        jne .name
        mov byte [si - 1], 0
        push si
        call open_media
        pop si
        mov byte [si - 1], '"'
.rest:  lodsb
        or al, al
        jz done
        cmp al, 0x0a
        jne .rest
        jmp next_line

no_response:
        mov dx, tag_noresp
        call log_str
        call log_crlf
done:
%ifdef SAVE_ANEW
        mov ah, 0x41
        mov dx, save_name
        int 0x21
        mov ah, 0x39
        mov dx, folder_name
        int 0x21
        mov ah, 0x3c
        xor cx, cx
        mov dx, slot_name
        int 0x21
        jc .no_slot
        mov bx, ax
        mov ah, 0x40
        mov cx, slot_text_end - slot_text
        mov dx, slot_text
        int 0x21
        mov ah, 0x3e
        int 0x21
        mov dx, tag_made
        call log_str
        mov dx, slot_name
        call log_str
        call log_crlf
.no_slot:
%endif
        ; the emulator's own file beside the cartridge: read back when an
        ; earlier run made it, else made now
        mov ax, 0x3d00
        mov dx, save_name
        int 0x21
        jc .make
        mov bx, ax
        mov ah, 0x3f
        mov cx, 16
        mov dx, content
        int 0x21
        jnc .read
        xor ax, ax
.read:  mov si, ax
        mov byte [content + si], 0
        mov ah, 0x3e
        int 0x21
        mov dx, tag_save
        call log_str
        mov dx, save_name
        call log_str
        mov dx, tag_blank
        call log_str
        mov dx, content
        call log_str
        call log_crlf
        jmp .end
.make:  mov ah, 0x3c
        xor cx, cx
        mov dx, save_name
        int 0x21
        jc .cannot
        mov bx, ax
        mov ah, 0x40
        mov cx, save_text_end - save_text
        mov dx, save_text
        int 0x21
        mov ah, 0x3e
        int 0x21
        mov dx, tag_made
        call log_str
        mov dx, save_name
        call log_str
        call log_crlf
        jmp .end
.cannot:
        mov dx, tag_fail
        call log_str
        mov dx, save_name
        call log_str
        call log_crlf
.end:
        mov dx, tag_end
        call log_str
        call log_crlf
        mov bx, [log]
        mov ah, 0x3e
        int 0x21
        mov ax, 0x4c00
        int 0x21
fail:
        mov ax, 0x4c01
        int 0x21

; opens [name_start]; logs "OPEN name first-bytes" or "FAIL name"
open_media:
        mov dx, [name_start]
        mov al, [is_disk]
        shl al, 1               ; 0: read only, 2: read and write
        mov ah, 0x3d
        int 0x21
        jc .failed
        mov [media], ax
        mov bx, ax
        mov ah, 0x3f
        mov cx, 16
        mov dx, content
        int 0x21
        jc .failed_open
        mov si, ax
        mov byte [content + si], 0
        mov dx, tag_open
        call log_str
        mov dx, [name_start]
        call log_str
        mov dx, tag_blank
        call log_str
        mov dx, content
        call log_str
        call log_crlf
        cmp byte [is_disk], 0
        je .close
        ; the first 8 bytes of a disk image become "DOSWROTE"
        mov ax, 0x4200
        mov bx, [media]
        xor cx, cx
        xor dx, dx
        int 0x21
        mov ah, 0x40
        mov bx, [media]
        mov cx, 8
        mov dx, stamp
        int 0x21
        jc .failed_write
        cmp ax, 8
        jne .failed_write
        mov dx, tag_wrote
        call log_str
        mov dx, [name_start]
        call log_str
        call log_crlf
.close: mov ah, 0x3e
        mov bx, [media]
        int 0x21
        ret
.failed_write:
        mov dx, tag_nowrite
        call log_str
        mov dx, [name_start]
        call log_str
        call log_crlf
        jmp .close
.failed_open:
        mov ah, 0x3e
        mov bx, [media]
        int 0x21
.failed:
        mov dx, tag_fail
        call log_str
        mov dx, [name_start]
        call log_str
        call log_crlf
        ret

; writes the zero-terminated text at ds:dx to the log
log_str:
        push si
        mov si, dx
        xor cx, cx
.len:   cmp byte [si], 0
        je .write
        inc si
        inc cx
        jmp .len
.write: mov ah, 0x40
        mov bx, [log]
        int 0x21
        pop si
        ret

log_crlf:
        mov dx, crlf
        jmp log_str

BUFSIZE     equ 4096
log_name    db 'SEEN.TXT', 0
tag_args    db 'ARGS', 0
tag_cwd     db 'CWD ', 0
tag_open    db 'OPEN ', 0
tag_wrote   db 'WROTE ', 0
tag_nowrite db 'NOWRITE ', 0
tag_fail    db 'FAIL ', 0
tag_noresp  db 'NORESPONSE', 0
tag_end     db 'END', 0
tag_save    db 'SAVE ', 0
tag_made    db 'MADE ', 0
save_name   db 'D:\CART1.SAV', 0
save_text   db 'BATTERY-RAM-0001-rest'
save_text_end:
folder_name db 'D:\SAVES', 0
slot_name   db 'D:\SAVES\SLOT1.DAT', 0
slot_text   db 'SLOT-ONE'
slot_text_end:
tag_blank   db ' ', 0
crlf        db 13, 10, 0
stamp       db 'DOSWROTE'
drive_text  db '?:\', 0
section .bss
log         resw 1
media       resw 1
line_start  resw 1
name_start  resw 1
is_disk     resb 1
tail_text   resb 130
dir_text    resb 68
content     resb 18
buffer      resb BUFSIZE
