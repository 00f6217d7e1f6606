#pragma once

#include <string>
#include <string_view>

class VwOpenedFile;
class VwSaxHandlerFactory;

// Reads one local XML file with a root handler from `factory`, in two passes:
// a first one in which the root handler may choose its sub-handler (read up to
// that choice with `stopEarly`, else the prolog only), and a second one over
// the whole file with the chosen handler. True when the file was read without
// error; every failure is reported to the message sink, except a missing file,
// each report naming the file as given and, where the parser knows them, the
// line and column where the read stopped.
// The file is opened once, and every pass reads that one file: another renamed
// over its name, or its removal, changes nothing, and a file changed in place
// while it is read is refused. A failed read of the file is reported with the
// system's cause.
// No external DTD or entity is ever loaded; entity expansions are bounded in
// number and in the characters they produce, in proportion to the file's size.
bool VwXmlParseFile(const std::string& path, void* target, VwSaxHandlerFactory& factory,
                    void* context, bool stopEarly);
// The same read of a file that the caller opened, and may know by its
// descriptor (VwOpenedFile::identity): the file read is the one opened,
// whatever its path names by now. A file that could not be opened, or is not
// a regular file, is reported.
bool VwXmlParseFile(VwOpenedFile& file, void* target, VwSaxHandlerFactory& factory, void* context,
                    bool stopEarly);
// The same read of a document held in memory; `name` stands for its file in
// reports.
bool VwXmlParseMemory(std::string_view content, const std::string& name, void* target,
                      VwSaxHandlerFactory& factory, void* context, bool stopEarly);

// Reports the exception being handled as the parse driver reports a read that
// failed, after the place in the document where it was thrown (a parse error
// tells its own); only meaningful inside a catch block. A VwXmlReadError
// reports its own cause.
void VwReportXmlReadFailure(const std::string& place);
