# Waits for msx_probe.rom's marker, writes what it found to the file named by
# PELARUNE_PROBE_RESULT and quits openMSX; after 20 emulated seconds without
# the marker it reports a timeout. The process id goes to PELARUNE_PROBE_PID
# first, so a test can stop a hung run.
set probe_pid [open $::env(PELARUNE_PROBE_PID) w]
puts $probe_pid [pid]
close $probe_pid
set power on
proc probe_report {text} {
    set f [open $::env(PELARUNE_PROBE_RESULT) w]
    puts $f $text
    close $f
    exit
}
proc probe_poll {} {
    if {[debug read_block memory 0xC000 4] eq "PLRN"} {
        probe_report [format "version=%d idbyte=0x%02X machine=%s" \
            [peek 0xC004] [peek 0xC005] [machine_info config_name]]
    } elseif {[machine_info time] > 20} {
        probe_report "timeout machine=[machine_info config_name]"
    } else {
        after time 0.5 probe_poll
    }
}
after time 0.5 probe_poll
