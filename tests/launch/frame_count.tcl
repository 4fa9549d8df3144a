# With frame_colours.rom running, takes a raw screenshot after each of 60
# emulated frames at real speed, then writes to PELARUNE_PROBE_RESULT which of
# them show a new picture ("pictures=" a 1 for each new one, a 0 for each
# unchanged), and in how many of the frames the backdrop colour did not move
# on by exactly one ("missed=...", 0 when each screenshot followed one
# frame), and quits openMSX. The process id goes
# to PELARUNE_PROBE_PID first, so a test can stop a hung run.
set probe_pid [open $::env(PELARUNE_PROBE_PID) w]
puts $probe_pid [pid]
close $probe_pid
set shots [file join [file dirname $::env(PELARUNE_PROBE_RESULT)] shots]
file mkdir $shots
set frames_wanted 60
set frames {}
proc shot_name {i} { return [format "%s/frame%03d.png" $::shots $i] }
proc wait_for_cartridge {} {
    if {[debug read_block memory 0xC000 4] eq "PLRN"} {
        # Run started it unthrottled to get past the logo; skipping keeps to
        # its rule only at real speed.
        set ::throttle on
        after time 1 {after frame take_shot}
    } elseif {[machine_info time] > 20} {
        report "timeout"
    } else {
        after time 0.2 wait_for_cartridge
    }
}
proc take_shot {} {
    screenshot -raw [shot_name [llength $::frames]]
    lappend ::frames [vdpreg 7]
    if {[llength $::frames] < $::frames_wanted} { after frame take_shot } else { count }
}
proc count {} {
    set pictures {}
    set missed 0
    set before {}
    for {set i 0} {$i < [llength $::frames]} {incr i} {
        set f [open [shot_name $i] rb]
        set picture [read $f]
        close $f
        append pictures [expr {$picture ne $before}]
        set before $picture
        if {$i > 0 && ([lindex $::frames $i] - [lindex $::frames [expr {$i - 1}]]) % 16 != 1} { incr missed }
    }
    report "pictures=$pictures missed=$missed"
}
proc report {text} {
    set f [open $::env(PELARUNE_PROBE_RESULT) w]
    puts $f $text
    close $f
    exit
}
after time 0.2 wait_for_cartridge
