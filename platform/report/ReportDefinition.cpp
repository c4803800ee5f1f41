/*
 * Implements the callback-backed data source, the view factory helpers and the filing of bands
 * into a report definition. UserDataSource hands each call to its callback and falls back to end
 * of data, an invalid value or -1 when none is set. setBand files a band into the slot of its
 * kind.
 */
#include "platform/report/ReportDefinition.h"

#include <utility>

namespace rpt {

void UserDataSource::first()
{
    if (onFirst)
        onFirst();
}

void UserDataSource::next()
{
    if (onNext)
        onNext();
}

void UserDataSource::prior()
{
    if (onPrior)
        onPrior();
}

bool UserDataSource::eof()
{
    // With no onEof, the source reports end of data, so a walk of it prints no rows.
    return onEof ? onEof() : true;
}

QVariant UserDataSource::value(const QString& field)
{
    return onGetValue ? onGetValue(field) : QVariant();
}

int UserDataSource::recordCount()
{
    return onRecordCount ? onRecordCount() : -1;
}

View View::makeText(QRectF rect, QString text, Style style)
{
    View v;
    v.kind = ViewKind::Text;
    v.rect = rect;
    v.text = std::move(text);
    v.style = std::move(style);
    return v;
}

View View::makeField(QRectF rect, DataSource* source, QString field, Style style)
{
    View v;
    v.kind = ViewKind::Text;
    v.rect = rect;
    v.dataSource = source;
    v.field = std::move(field);
    v.style = std::move(style);
    return v;
}

// The picture's image starts empty; it is set afterwards, for example per row by a hook.
View View::makePicture(QRectF rect, Style style)
{
    View v;
    v.kind = ViewKind::Picture;
    v.rect = rect;
    v.style = std::move(style);
    return v;
}

View& Band::add(View view)
{
    views.push_back(std::move(view));
    // The reference points into the vector, so a later add may invalidate it.
    return views.back();
}

Band& ReportDefinition::setBand(Band band)
{
    std::optional<Band>* slot = nullptr;
    switch (band.kind) {
    case BandKind::Title:
        slot = &title;
        break;
    case BandKind::ColumnHeader:
        slot = &columnHeader;
        break;
    case BandKind::PageHeader:
        slot = &pageHeader;
        break;
    case BandKind::PageFooter:
        slot = &pageFooter;
        break;
    case BandKind::MasterData:
        slot = &masterData;
        break;
    case BandKind::DetailData:
        slot = &detailData;
        break;
    }
    *slot = std::move(band);
    // The band returned lives in the definition's slot until that kind is set again.
    return **slot;
}

} // namespace rpt
