/*
 * Answers from a fixed value, never from the running system.
 */
#include "rtl/SystemVersion.h"

TWinVersionReader::TWindowsVersion TWinVersionReader::GetVersion()
{
    return wvWin7OrServer2008R2;
}

bool TWinVersionReader::IsOlderThanVista()
{
    return GetVersion() < wvWinVista;
}
