/*
 * Reads a workspace file with a SAX handler that is a state machine. startElement dispatches on
 * state_, and each start method reads attributes into the workspace and moves to a child state;
 * endElement goes back to the parent state when the matching tag closes. stack_ holds the outer
 * workspace and database states. savedState_ records whether a property set or skin list belongs
 * to a profile or to a view. viewType_, viewNumber_ and profileName_ name the record being filled,
 * and depth_ bounds nesting.
 */
#include "timeline/views/workspace_file_reader.h"

#include "base/xml_attributes.h"
#include "base/xml_read_error.h"
#include "base/xml_string.h"
#include "dates/calendar.h"
#include "dates/language_registry.h"
#include "dates/stored_date.h"
#include "dates/time_format.h"
#include "dates/time_value.h"
#include "timeline/model/application.h"
#include "timeline/model/color.h"
#include "timeline/model/filter_operators.h"
#include "timeline/model/filters.h"
#include "timeline/model/property_manager.h"
#include "timeline/storage/native_format.h"
#include "timeline/storage/navigation.h"
#include "timeline/views/workspace.h"

#include <xercesc/sax/AttributeList.hpp>

#include <string_view>

XERCES_CPP_NAMESPACE_USE

namespace {

std::string text(AttributeList& attributes, const XMLCh* name) {
    return VwLocalString(attributes.getValue(name)).getText();
}

std::wstring wideText(AttributeList& attributes, const XMLCh* name) {
    return VwXmlChToWide(attributes.getValue(name));
}

// The found flag is discarded, so a missing attribute cannot be told apart from the value the
// helper returns for one.
bool flag(AttributeList& attributes, const char* name) {
    bool found = false;
    return VwXmlGetBoolAttribute(attributes, name, found);
}

int number(AttributeList& attributes, const char* name) {
    bool found = false;
    return VwXmlGetIntAttribute(attributes, name, found);
}

// A stored enumeration value names its owner: a bare value of an
// enumeration property in a group is qualified the way the property stores it.
std::string qualifiedPattern(const std::string& property, const std::string& pattern) {
    // Example: with "level" defined as a grouped enumeration, the pattern "high" is replaced by
    // the definition's qualified name; "x::high" already has "::" and is kept as is.
    const ZuvPropertyClassMap& classes = ZuvPropertyManager::instance()->getClasses();
    if (!classes.has(property)) return pattern;
    const ZuvPropertyClass& definition = classes.getClass(property);
    // Unknown properties, non-enumerations and definitions whose group is 0 keep the pattern
    // unchanged.
    if (definition.getKind() != ZUV_PROPERTY_ENUMERATION || definition.getGroup() == 0 ||
        pattern.find("::") != std::string::npos) {
        return pattern;
    }
    return definition.getQualifiedValueName(pattern);
}

// A date pattern as the writer stores it: the date with its default
// pattern, its calendar and modifier (the Gregorian one and none when absent).
ZuvTime readDate(AttributeList& attributes, const std::string& pattern) {
    const ZuvCalendar* calendar = ZuvCalendar::find(text(attributes, ZuvUdx::kCalendar), nullptr);
    const XMLCh* word = attributes.getValue(ZuvUdx::kModifier);
    // A missing modifier attribute is passed as an empty view, not as a null pointer.
    const ZuvTimeModifier modifier =
        ZuvUdx::modifierOfWord(word ? std::u16string_view(word) : std::u16string_view());
    // The "format" attribute is compiled before the stored date is parsed with it.
    return ZuvReadStoredDate(pattern, ZuvCompiledFormat(text(attributes, u"format")), modifier,
                             calendar);
}

ZuvFilterPattern readPattern(AttributeList& attributes, const std::string& property) {
    const std::string kind = text(attributes, u"pattern-kind");
    const std::string pattern = text(attributes, u"pattern");
    ZuvFilterPattern result;
    // Date and text patterns are qualified first, object patterns are not; any other kind,
    // including a missing one, is read as text.
    if (kind == "date") {
        result.setDate(readDate(attributes, qualifiedPattern(property, pattern)));
    } else if (kind == "object") {
        result.setObject(ZuvUIdent(pattern));
    } else {
        result.setText(qualifiedPattern(property, pattern));
    }
    return result;
}

}  // namespace

ZuvWorkspaceReadHandler::ZuvWorkspaceReadHandler(ZuvWorkspace& workspace, SAXParser* parser)
    : VwSaxHandler(parser), workspace_(workspace) {}

ZuvWorkspaceView& ZuvWorkspaceReadHandler::currentView() {
    // The subscript creates the record if it is missing.
    return workspace_.getViews()[viewType_][viewNumber_];
}

ZuvWorkspaceView& ZuvWorkspaceReadHandler::currentProfile() {
    return workspace_.getProfiles()[viewType_][profileName_];
}

ZuvWorkspaceView& ZuvWorkspaceReadHandler::currentRecord() {
    // Only a saved IN_PROFILE selects the profile; every view state selects the view record.
    return savedState_ == IN_PROFILE ? currentProfile() : currentView();
}

void ZuvWorkspaceReadHandler::enter() {
    // Every start counts, skipped ones included, and endElement takes one off first, so the depth
    // stays balanced; the throw ends the parse and makes the load fail.
    if (++depth_ <= kMaxDepth) return;
    throw VwXmlReadError("elements nested too deeply");
}

void ZuvWorkspaceReadHandler::startElement(const XMLCh* const name, AttributeList& attributes) {
    enter();
    if (skipStartElement(name)) return;
    switch (state_) {
        // The database state also looks for "workspace", so a workspace element nested in a
        // database element is still read.
        case START:
        case IN_DATABASE:
            startOutside(name);
            break;
        case IN_WORKSPACE:
            startInWorkspace(name, attributes);
            break;
        case IN_DATABASES:
            if (VwXmlNameIs(name, u"db")) startDatabase(attributes);
            break;
        case IN_NAVIGATIONS:
            if (VwXmlNameIs(name, u"url")) startNavigation(attributes);
            break;
        case IN_VIEWS:
            startView(name, attributes);
            break;
        case IN_PROFILES:
            if (VwXmlNameIs(name, u"profile")) startProfile(attributes);
            break;
        case IN_LANGUAGE:
            if (VwXmlNameIs(name, u"name")) startLanguageName(attributes);
            break;
        case IN_FILTERS:
            if (VwXmlNameIs(name, u"filter")) startFilter(attributes);
            break;
        case IN_FILTER:
            // Basic filters are read only under a filter that had a non-empty name.
            if (VwXmlNameIs(name, u"basic-filter") && !filterName_.empty())
                startBasicFilter(attributes);
            break;
        case IN_PROFILE:
            startInProfile(name, attributes);
            break;
        case IN_EVENT_VIEW:
        case IN_GRAPHIC_VIEW:
            // The two flags say whether property sets and object skins are read for this view
            // kind; GIS and bar views read geometry only.
            startInView(name, attributes, true, true);
            break;
        case IN_HTML_VIEW:
        case IN_MAIN_VIEW:
            startInView(name, attributes, true, false);
            break;
        case IN_GIS_VIEW:
        case IN_BAR_VIEW:
            startInView(name, attributes, false, false);
            break;
        case IN_OBJECT_SKINS:
            if (VwXmlNameIs(name, u"skin")) startSkin(attributes);
            break;
        case IN_PROPERTY_SET:
            startProperty(name, attributes);
            break;
        // In IN_PROPERTY, and in any other state, child elements are ignored.
        default:
            break;
    }
}

void ZuvWorkspaceReadHandler::startOutside(const XMLCh* name) {
    if (VwXmlNameIs(name, u"workspace")) {
        state_ = IN_WORKSPACE;
    } else if (VwXmlNameIs(name, u"database")) {
        state_ = IN_DATABASE;
    } else {
        skipSubtree(name);
        return;
    }
    // Only workspace and database elements are pushed; endElement pops them to return to the
    // enclosing one.
    stack_.push_back(state_);
}

void ZuvWorkspaceReadHandler::startInWorkspace(const XMLCh* name, AttributeList& attributes) {
    if (VwXmlNameIs(name, u"databases")) {
        state_ = IN_DATABASES;
    } else if (VwXmlNameIs(name, u"navigations")) {
        state_ = IN_NAVIGATIONS;
    } else if (VwXmlNameIs(name, u"views")) {
        state_ = IN_VIEWS;
    } else if (VwXmlNameIs(name, u"profiles")) {
        state_ = IN_PROFILES;
    } else if (VwXmlNameIs(name, u"filters")) {
        state_ = IN_FILTERS;
    } else if (VwXmlNameIs(name, u"lg")) {
        // The language is registered at its start tag, so the name elements nested inside it refer
        // to languageId_.
        startLanguage(attributes);
        state_ = IN_LANGUAGE;
    } else {
        // An unknown child is skipped along with its subtree, and the state stays IN_WORKSPACE.
        skipSubtree(name);
    }
}

void ZuvWorkspaceReadHandler::startLanguage(AttributeList& attributes) {
    languageId_ = ZuvLanguageRegistry::instance()->addLanguage(
        text(attributes, u"label"), text(attributes, u"iso"), text(attributes, u"ccode"));
    // A language marked "default" becomes the application's default language.
    if (flag(attributes, "default"))
        ZuvApplication::getInstance(0)->setDefaultLanguage(languageId_);
}

void ZuvWorkspaceReadHandler::startLanguageName(AttributeList& attributes) {
    const std::wstring name = wideText(attributes, u"val");
    // Empty names are ignored, and an unknown "lg" code gives id 0, which is skipped too.
    if (name.empty()) return;
    ZuvLanguageRegistry* registry = ZuvLanguageRegistry::instance();
    const int inLanguageId = registry->getId(text(attributes, u"lg"));
    if (inLanguageId != 0) registry->setLanguageName(languageId_, inLanguageId, name);
}

void ZuvWorkspaceReadHandler::startDatabase(AttributeList& attributes) {
    const bool unloaded = flag(attributes, "unloaded");
    bool found = false;
    const int dbid = VwXmlGetIntAttribute(attributes, "id", found);
    // A db element without "id" adds no database.
    if (found) workspace_.addDatabase(dbid, text(attributes, u"path"), unloaded);
    if (flag(attributes, "active")) workspace_.setActiveDbid(dbid);
}

void ZuvWorkspaceReadHandler::startNavigation(AttributeList& attributes) {
    // The application has no navigation once it was cleared.
    ZuvNavigation* navigation = ZuvApplication::getInstance(0)->getNavigation(0);
    if (navigation) navigation->addUrl(text(attributes, u"name"), text(attributes, u"url"));
}

void ZuvWorkspaceReadHandler::startView(const XMLCh* name, AttributeList& attributes) {
    struct ViewElement {
        std::u16string_view name;
        State state;
        bool numbered;
    };
    // Maps each element name to its state and tells whether it carries a "num" attribute; gev and
    // tlv share the graphic state, and trb and pcb share the bar state.
    static constexpr ViewElement kViews[] = {
        {u"evv", IN_EVENT_VIEW, true},   {u"htv", IN_HTML_VIEW, true},
        {u"gev", IN_GRAPHIC_VIEW, true}, {u"tlv", IN_GRAPHIC_VIEW, true},
        {u"main", IN_MAIN_VIEW, false},  {u"trb", IN_BAR_VIEW, false},
        {u"pcb", IN_BAR_VIEW, false},
    };
    // The GIS view keeps its geometry only; it is made by the GUI context.
    if (VwXmlNameIs(name, u"giv")) {
        viewType_ = "giv";
        state_ = IN_GIS_VIEW;
        return;
    }
    for (const ViewElement& view : kViews) {
        if (!VwXmlNameIs(name, view.name)) continue;
        // The type comes from the element name, so a "tlv" record is kept under "tlv" even though
        // it shares gev's state.
        viewType_ = VwLocalString(name).getText();
        if (view.numbered) viewNumber_ = number(attributes, "num");
        // Bar views are single; the main view keeps the number it has, 0 here.
        if (view.state == IN_BAR_VIEW) viewNumber_ = 0;
        // addView gives the record its type's defaults before the children fill it in.
        workspace_.addView(ZuvViewKey(viewType_, viewNumber_));
        state_ = view.state;
        return;
    }
}

void ZuvWorkspaceReadHandler::startProfile(AttributeList& attributes) {
    state_ = IN_PROFILE;
    viewType_ = text(attributes, u"type");
    profileName_ = wideText(attributes, u"name");
    // A repeated profile name reuses the existing record, so its settings add to what is already
    // there.
    workspace_.addProfile(viewType_, profileName_);
}

void ZuvWorkspaceReadHandler::startFilter(AttributeList& attributes) {
    // Any operator other than "and", a missing one included, gives a group with isAnd false.
    const bool isAnd = text(attributes, u"operator") == "and";
    const bool strict = flag(attributes, "strict");
    filterName_ = text(attributes, u"name");
    // A later filter with the same name replaces the earlier one, and the basic filters that
    // follow go into the new group.
    workspace_.addFilter(filterName_, VwRefPtr<ZuvFilter>(new ZuvFilterGroup(isAnd, strict)));
    state_ = IN_FILTER;
}

void ZuvWorkspaceReadHandler::startBasicFilter(AttributeList& attributes) {
    const std::string property = text(attributes, u"property");
    const ZuvFilterPattern pattern = readPattern(attributes, property);
    // The filter is looked up again by name; a filter that is not a group takes no basic filter.
    auto* group = dynamic_cast<ZuvFilterGroup*>(workspace_.getFilter(filterName_).get());
    if (group == nullptr) return;
    group->addFilter(VwRefPtr<ZuvFilter>(
        ZuvCreateBasicFilter(text(attributes, u"algorithm"), property,
                             ZuvFilterOperator::byName(text(attributes, u"operation")), pattern)));
}

void ZuvWorkspaceReadHandler::startInProfile(const XMLCh* name, AttributeList& attributes) {
    if (VwXmlNameIs(name, u"property-set")) {
        savedState_ = IN_PROFILE;
        state_ = IN_PROPERTY_SET;
    } else if (VwXmlNameIs(name, u"object-skins")) {
        savedState_ = IN_PROFILE;
        state_ = IN_OBJECT_SKINS;
        // The record's colours are read at the start tag, before the skin children.
        readSkinColors(currentProfile(), attributes);
    } else {
        skipSubtree(name);
    }
}

void ZuvWorkspaceReadHandler::startInView(const XMLCh* name, AttributeList& attributes,
                                          bool settings, bool skins) {
    if (VwXmlNameIs(name, u"geometry")) {
        readGeometry(currentView(), attributes);
    } else if (settings && VwXmlNameIs(name, u"property-set")) {
        // The view's state is saved so the end tag can return to it and currentRecord can pick the
        // view.
        savedState_ = state_;
        state_ = IN_PROPERTY_SET;
    } else if (skins && VwXmlNameIs(name, u"object-skins")) {
        savedState_ = state_;
        state_ = IN_OBJECT_SKINS;
        readSkinColors(currentView(), attributes);
    }
}

void ZuvWorkspaceReadHandler::startSkin(AttributeList& attributes) {
    // The skin goes to the profile or to the view, depending on savedState_.
    currentRecord().addSkin(text(attributes, u"filter"), ZuvColor(text(attributes, u"color")));
}

void ZuvWorkspaceReadHandler::startProperty(const XMLCh* name, AttributeList& attributes) {
    if (!VwXmlNameIs(name, u"property")) {
        // Anything but a property is reported and not skipped; the state stays IN_PROPERTY_SET.
        reportUnexpectedTag(name);
        return;
    }
    // Until the property closes, its children fall into the default case and are ignored.
    state_ = IN_PROPERTY;
    const ZuvPropertyValue value(VwValue(text(attributes, u"value")), false, true, false);
    const std::string property = text(attributes, u"name");
    // A profile keeps the first of repeated settings, a view the last.
    if (savedState_ == IN_PROFILE) {
        currentProfile().getProperties().add(property, value);
    } else {
        currentView().getProperties().set(property, value, true);
    }
}

void ZuvWorkspaceReadHandler::readGeometry(ZuvWorkspaceView& view, AttributeList& attributes) {
    // A window above the screen's top could not be moved back by its title bar.
    const int y = std::max(number(attributes, "y"), 0);
    const int cy = number(attributes, "cy");
    const int cx = number(attributes, "cx");
    const int x = number(attributes, "x");
    view.setGeometry(x, y, cx, cy);
    view.setHidden(flag(attributes, "hidden"));
    // When both flags are set, "maximized" is applied last and wins.
    if (flag(attributes, "minimized")) view.setShowState(1);
    if (flag(attributes, "maximized")) view.setShowState(2);
}

void ZuvWorkspaceReadHandler::readSkinColors(ZuvWorkspaceView& view, AttributeList& attributes) {
    const std::string background = text(attributes, u"bg-color");
    // An empty attribute leaves the profile colour unchanged.
    if (!background.empty()) view.getProfile().setColor(1, ZuvColor(background));
    const std::string periodBar = text(attributes, u"pb-color");
    if (!periodBar.empty()) view.getProfile().setColor(2, ZuvColor(periodBar));
}

void ZuvWorkspaceReadHandler::endView() {
    state_ = IN_VIEWS;
    viewType_.clear();
    // Resetting the number lets a later main view get 0.
    viewNumber_ = 0;
}

void ZuvWorkspaceReadHandler::endElement(const XMLCh* const name) {
    --depth_;
    if (skipEndElement(name)) return;
    struct ListElement {
        State state;
        std::u16string_view name;
    };
    static constexpr ListElement kLists[] = {
        {IN_DATABASES, u"databases"}, {IN_NAVIGATIONS, u"navigations"},
        {IN_VIEWS, u"views"},         {IN_PROFILES, u"profiles"},
        {IN_LANGUAGE, u"lg"},         {IN_FILTERS, u"filters"},
    };
    // A list state closes only on its own name; any other end tag, such as </db> in IN_DATABASES,
    // returns with nothing changed.
    for (const ListElement& list : kLists) {
        if (state_ == list.state) {
            if (VwXmlNameIs(name, list.name)) state_ = IN_WORKSPACE;
            return;
        }
    }
    switch (state_) {
        case IN_WORKSPACE:
            if (!VwXmlNameIs(name, u"workspace")) break;
            [[fallthrough]];
        case IN_DATABASE:
            // The stack never drops below one entry. Example: database then workspace gives
            // [IN_DATABASE, IN_WORKSPACE]; </workspace> pops back to IN_DATABASE, and </database>
            // leaves IN_DATABASE in place.
            if (stack_.size() > 1) stack_.pop_back();
            state_ = stack_.back();
            break;
        case IN_FILTER:
            if (VwXmlNameIs(name, u"filter")) state_ = IN_FILTERS;
            break;
        case IN_PROFILE:
            if (!VwXmlNameIs(name, u"profile")) break;
            state_ = IN_PROFILES;
            // Clearing the type keeps a later view or profile from inheriting it.
            viewType_.clear();
            viewNumber_ = 0;
            break;
        case IN_EVENT_VIEW:
            if (VwXmlNameIs(name, u"evv")) endView();
            break;
        case IN_GIS_VIEW:
            if (VwXmlNameIs(name, u"giv")) endView();
            break;
        case IN_HTML_VIEW:
            if (VwXmlNameIs(name, u"htv")) endView();
            break;
        case IN_GRAPHIC_VIEW:
            if (VwXmlNameIs(name, u"gev") || VwXmlNameIs(name, u"tlv")) endView();
            break;
        case IN_BAR_VIEW:
            if (VwXmlNameIs(name, u"trb") || VwXmlNameIs(name, u"pcb")) endView();
            break;
        case IN_MAIN_VIEW:
            if (VwXmlNameIs(name, u"main")) endView();
            break;
        case IN_OBJECT_SKINS:
            if (VwXmlNameIs(name, u"object-skins")) state_ = savedState_;
            break;
        case IN_PROPERTY_SET:
            if (!VwXmlNameIs(name, u"property-set")) break;
            state_ = savedState_;
            // Resetting to START makes currentRecord pick the view again until another profile set
            // saves IN_PROFILE.
            savedState_ = START;
            break;
        case IN_PROPERTY:
            // Every end tag in this state ends the property, because its children start nothing.
            state_ = IN_PROPERTY_SET;
            break;
        default:
            break;
    }
}

VwSaxHandler* ZuvWorkspaceReadHandlerFactory::createHandler(void* target, SAXParser* parser,
                                                            void*) {
    // The target is the workspace handed to VwXmlParseFile; the handler holds a reference to it
    // and does not own it.
    return new ZuvWorkspaceReadHandler(*static_cast<ZuvWorkspace*>(target), parser);
}

void ZuvWorkspaceReadHandlerFactory::destroyHandler(VwSaxHandler* handler) { delete handler; }
