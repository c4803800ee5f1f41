#pragma once

// Which system the program runs on, in the terms its windows ask about: they
// choose their fonts by whether the system is older than Windows Vista.

class TWinVersionReader {
public:
    /// Ordered: comparisons such as IsOlderThanVista use this order.
    enum TWindowsVersion {
        wvUnknown,
        wvWin31,
        wvWin95,
        wvWin95OSR2,
        wvWin98,
        wvWin98SE,
        wvWinME,
        wvWin9x,
        wvWinNT3,
        wvWinNT4,
        wvWin2000,
        wvWinXP,
        wvWinNT,
        wvWinServer2003,
        wvWinVista,
        wvWinServer2008,
        wvWinServer2008OrVistaSP1,
        wvWin7,
        wvWinServer2008R2,
        wvWin7OrServer2008R2,
    };

    /// A Linux system offers everything the program asks of a current Windows, so
    /// it answers as Windows 7 and every later version do.
    [[nodiscard]] static TWindowsVersion GetVersion();
    /// GetVersion comes before wvWinVista.
    [[nodiscard]] static bool IsOlderThanVista();
};
