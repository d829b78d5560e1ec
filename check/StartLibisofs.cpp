#include "check/StartLibisofs.h"

bool StartLibisofs()
{
    static const bool started = [] {
        if (iso_init() < 0)
            return false;
        // Names on the disc folder are UTF-8, whatever the locale of the caller says.
        char utf8[] = "UTF-8";
        iso_set_local_charset(utf8, 0);
        // Its warnings are queued for the author (ImageResult::libraryMessages); nothing is printed
        // behind our back.
        char warning[] = "WARNING", never[] = "NEVER", prefix[] = "launcher-check (libisofs): ";
        iso_set_msgs_severities(warning, never, prefix);
        return true;
    }();
    return started;
}
