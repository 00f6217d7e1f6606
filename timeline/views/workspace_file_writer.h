#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

class ZuvWorkspace;

// Appends the workspace's elements under the parent. As part of a database
// file they go into a "workspace" element of their own, without navigations
// and property definitions, which the database file does not keep; otherwise
// they go directly under the parent, the root of a workspace file.
void ZuvWriteWorkspace(const ZuvWorkspace& workspace, bool asPartOfDatabase,
                       XERCES_CPP_NAMESPACE::DOMElement* parent,
                       XERCES_CPP_NAMESPACE::DOMDocument* document);
