#pragma once

#include "timeline/storage/gedcom_dates.h"
#include "timeline/storage/gedcom_writer.h"

#include <string>

class ZuvDatabaseInstance;
class ZuvObject;

// The object's location and those that hold it, the smallest first, each
// followed by a comma; empty for a null object or one without a location.
void ZuvGedcomPlace(ZuvDatabaseInstance& database, const ZuvObject* object, std::wstring& place);

// Writes the persons of the database with their births, deaths, titles and
// occupations, and the families of their marriages, engagements and child
// relations, into the writer. A family holds only the database's own
// persons: the user is told how many family ties into other databases are
// left out.
void ZuvWriteGedcom(ZuvDatabaseInstance& database, ZuvGedcomWriter& writer);
// The same as a file at the path, the user told of the ties left out once
// the file is in place; false when it could not be written, or is the file
// that the database, not loaded, was read from.
bool ZuvExportGedcom(ZuvDatabaseInstance& database, const std::string& path);
// The same, answering the file that the export renamed into place as well.
VwWriteOutcome ZuvExportGedcomFile(ZuvDatabaseInstance& database, const std::string& path);
// The same to a target already asked about (see ZuvCheckedFileToWrite).
VwWriteOutcome ZuvExportGedcomFile(ZuvDatabaseInstance& database, VwWriteTarget target);
