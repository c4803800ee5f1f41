#pragma once

#include "rtl/XML.h"

#include <QStringList>

#include <pugixml.hpp>

// Stores every published property of an object into an XML element and reads the
// element into another object, as the settings and profile files do.

namespace qmtest {

inline QStringList PropertyNames(const TPersistent& AObject)
{
    QStringList names;
    for (const TPropertyInfo& info : AObject.PublishedProperties())
        names << info.Name;
    return names;
}

/// Saves all properties of `from` and loads them into `to`.
inline void RoundTrip(const TPersistent& from, TPersistent& to)
{
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("Object");
    SaveProperties(element, from, PropertyNames(from));
    LoadProperties(element, to, PropertyNames(to));
}

} // namespace qmtest
