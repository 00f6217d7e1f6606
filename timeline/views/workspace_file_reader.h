#pragma once

#include "base/sax_handler.h"

#include <string>
#include <vector>

class ZuvWorkspace;
class ZuvWorkspaceView;

// Reads a workspace file, or the "workspace" element of a database file, into
// the workspace that ZuvWorkspace::load has just cleared. Elements that the
// reader does not expect are skipped with their subtree at the top, under
// "workspace" and under "profile"; inside a view or a list they are ignored
// while their children are still read; inside "property-set" they are reported.
class ZuvWorkspaceReadHandler : public VwSaxHandler {
  public:
    // Elements nested deeper than this make the file a hostile one.
    static constexpr int kMaxDepth = 256;

    ZuvWorkspaceReadHandler(ZuvWorkspace& workspace, XERCES_CPP_NAMESPACE::SAXParser* parser);

    void startElement(const XMLCh* const name,
                      XERCES_CPP_NAMESPACE::AttributeList& attributes) override;
    void endElement(const XMLCh* const name) override;

    // The parse driver alone decides what a parse error means.
    void warning(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}
    void error(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException&) override {}

  private:
    // Where the reader stands; the numbers are those of the format's description.
    enum State : int {
        START = 0,
        IN_DATABASE = 1,
        IN_WORKSPACE = 2,
        IN_DATABASES = 3,
        IN_NAVIGATIONS = 4,
        IN_VIEWS = 5,
        IN_PROFILES = 6,
        IN_LANGUAGE = 7,
        IN_FILTERS = 8,
        IN_FILTER = 9,
        IN_PROFILE = 11,
        IN_EVENT_VIEW = 12,
        IN_GIS_VIEW = 14,
        IN_HTML_VIEW = 15,
        IN_GRAPHIC_VIEW = 16,
        IN_BAR_VIEW = 17,
        IN_MAIN_VIEW = 18,
        IN_OBJECT_SKINS = 19,
        IN_PROPERTY_SET = 20,
        IN_PROPERTY = 21,
    };

    void startOutside(const XMLCh* name);
    void startInWorkspace(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startLanguage(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startLanguageName(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startDatabase(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startNavigation(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startView(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startProfile(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startFilter(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startBasicFilter(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startInProfile(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    // The children of a view element; `settings` and `skins` tell whether the
    // view type reads its "property-set" and its "object-skins".
    void startInView(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes,
                     bool settings, bool skins);
    void startSkin(XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void startProperty(const XMLCh* name, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void readGeometry(ZuvWorkspaceView& view, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void readSkinColors(ZuvWorkspaceView& view, XERCES_CPP_NAMESPACE::AttributeList& attributes);
    void endView();
    // Ends the read when the file nests too deeply.
    void enter();

    ZuvWorkspaceView& currentView();
    ZuvWorkspaceView& currentProfile();
    // The record that "object-skins" and "property-set" speak of.
    ZuvWorkspaceView& currentRecord();

    ZuvWorkspace& workspace_;
    int state_ = START;
    int savedState_ = START;
    std::vector<int> stack_{START};
    std::string filterName_;
    std::string viewType_;
    std::wstring profileName_;
    int viewNumber_ = 0;
    int languageId_ = 0;
    int depth_ = 0;
};

// Makes the reader of the ZuvWorkspace given as the target.
class ZuvWorkspaceReadHandlerFactory : public VwSaxHandlerFactory {
  public:
    VwSaxHandler* createHandler(void* target, XERCES_CPP_NAMESPACE::SAXParser* parser,
                                void* context) override;
    void destroyHandler(VwSaxHandler* handler) override;
};
