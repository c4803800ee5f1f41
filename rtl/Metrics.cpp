/*
 * Converts lengths between report units by way of millimetres and supplies unit captions. Captions
 * are built as German source texts and then passed through Translate. InitMetrics registers the
 * same source texts with the language manager, so it should run before captions are requested in
 * another language.
 */
#include "rtl/Metrics.h"

#include "rtl/Translation.h"

long double UnitToMillimetres(TTypeUnit unit)
{
    switch (unit) {
    case typCentimeter:
        return 10.0L;
    case typMillimeter:
        return 1.0L;
    case typInch:
        return 25.4L;
    case typPoint:
        // This constant, not 25.4 / 72: stored lengths were computed with it.
        return 0.3527777L;
    case typNone:
        break;
    }
    // typNone, and any value outside the enum, give 0; ConvertLength reads this as having no unit.
    return 0.0L;
}

long double ConvertLength(TTypeUnit from, TTypeUnit to, long double length)
{
    // Returning before the lookup lets typNone to typNone keep the length.
    if (from == to)
        return length;
    const long double toFactor = UnitToMillimetres(to);
    // This guards the division; a typNone source instead gives 0 through the multiplication.
    // Example: 2 inches to centimetres is 2 × 25.4 / 10 = 5.08.
    if (toFactor == 0.0L)
        return 0.0L;
    return length * UnitToMillimetres(from) / toFactor;
}

QString UnitCaptionGerman(TTypeUnit unit, bool shortCaption)
{
    switch (unit) {
    case typCentimeter:
        return shortCaption ? QStringLiteral("cm") : QStringLiteral("Zentimeter");
    case typMillimeter:
        return shortCaption ? QStringLiteral("mm") : QStringLiteral("Millimeter");
    case typInch:
        return shortCaption ? QStringLiteral("\"") : QStringLiteral("Zoll");
    case typPoint:
        return shortCaption ? QStringLiteral("Pkt.") : QStringLiteral("Punkt");
    case typNone:
        break;
    }
    return QString();
}

QString GetUnitCaption(TTypeUnit unit, bool shortCaption)
{
    return Translate(UnitCaptionGerman(unit, shortCaption));
}

void InitMetrics()
{
    // typNone is left out because its caption is the empty text.
    for (const TTypeUnit unit : {typCentimeter, typMillimeter, typInch, typPoint}) {
        LanguageManager().Add(UnitCaptionGerman(unit, true));
        LanguageManager().Add(UnitCaptionGerman(unit, false));
    }
}
