#include "timeline/support/one_file_check.h"

#include "base/character_table.h"
#include "base/file_utils.h"
#include "base/text_transcoding.h"
#include "base/url.h"
#include "support/capturing_sink.h"
#include "support/draw.h"
#include "support/working_folder.h"
#include "timeline/model/application.h"
#include "timeline/model/database_group.h"
#include "timeline/model/media_database.h"
#include "timeline/model/object_folder.h"
#include "timeline/storage/gedcom_export.h"
#include "timeline/storage/native_writer.h"
#include "timeline/storage/repository.h"
#include "timeline/support/waiting_edits_check.h"

#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace urdal::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSteps = 40;
// The folders of the files; "l" is a link to the first. A name that reads
// as URL codes, a query or a fragment if a path is taken for a URL.
constexpr std::array<const char*, 4> kFolders = {"a", "b", "my d", "p%20q#?x"};
constexpr std::array<const char*, 2> kStems = {"fam", "x"};
constexpr char kLink[] = "l";
// The owner of a file that another user's save left.
constexpr uid_t kAnotherUser = 61010;

ZuvApplication& application() { return *ZuvApplication::getInstance(0); }

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isGedcom(const fs::path& file) { return file.extension() == ".ged"; }

// The media URLs of every native file made here, as other programs and our
// own saves write them, and the file that each names from the folder of the
// file that holds it (none: it names nothing).
struct MediaUrl {
    const char* url;
    std::function<fs::path(const fs::path& folder)> file;
};
const std::array<MediaUrl, 7>& mediaUrls() {
    static const std::array<MediaUrl, 7> kUrls = {{
        {"photo.jpg", [](const fs::path& folder) { return folder / "photo.jpg"; }},
        {"./pics/a%20b%23.jpg", [](const fs::path& folder) { return folder / "pics/a b#.jpg"; }},
        {"../up.jpg", [](const fs::path& folder) { return folder.parent_path() / "up.jpg"; }},
        {"pics/%2E%2E/../z.jpg",
         [](const fs::path& folder) { return folder.parent_path() / "z.jpg"; }},
        {"file:///elsewhere/x.jpg", [](const fs::path&) { return fs::path("/elsewhere/x.jpg"); }},
        {"file:a/b.jpg", [](const fs::path&) { return fs::path(); }},
        {"http://h/p.jpg", [](const fs::path&) { return fs::path(); }},
    }};
    return kUrls;
}

// A native file of one person and of the media URLs.
std::string nativeFile(const std::string& name) {
    std::string media = "<group object-type-name=\"mobject\">\n";
    for (size_t i = 0; i < mediaUrls().size(); ++i) {
        media += "<object url=\"" + std::string(mediaUrls()[i].url) + "\" pic=\"true\" id=\"" +
                 std::to_string(i + 1) + "\"><dating/></object>\n";
    }
    std::string text = personsFile(name, 1);
    return text.insert(text.rfind("</database>"), media + "</group>\n");
}

// The files that the media URLs of a native file in the folder name, as the
// file system finds them, whatever link the folder was named through.
std::vector<fs::path> mediaFilesFrom(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const MediaUrl& media : mediaUrls()) {
        const fs::path file = media.file(folder);
        files.push_back(file.empty() ? file : fs::weakly_canonical(file));
    }
    return files;
}

std::string gedcomPerson(const std::string& name) {
    return "0 HEAD\n1 SOUR URDAL\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME " + name + "\n0 TRLR\n";
}

// The name of the database's one person.
std::string personName(ZuvDatabaseInstance& database) {
    const ZuvObjectTable& persons = database.getFolder(ZUV_TYPE_PERSON).getObjects();
    if (persons.size() == 0) return "(no person)";
    return VwWideToLocal(persons.begin()->second->getName(application().getCurrentLanguage()));
}

// What the model knows of an open database.
struct ModelDatabase {
    // The text that its path was set to.
    std::string path;
    // The file that its path named when set, and the file that it holds.
    fs::path own;
    fs::path held;
    bool gedcom = false;
    // Opened without being read: it holds nothing of its file.
    bool unloaded = false;
    // The files that its media objects name in the order of their ids, when
    // the model knows them.
    std::optional<std::vector<fs::path>> media;
    // Its path was set to a file of another folder than the one read.
    bool moved = false;
};

// The ways to write a database to a file named.
enum class Writer { repositoryNative, repositoryGedcom, nativeWriter, gedcomExport };

// The reasons that a save must be refused for: the file that each names
// is held, or the database is not loaded.
class Refusals {
  public:
    // Named as given, or by any name of the file from the working folder;
    // by the saving database itself, the file that it was read from.
    void heldAt(const fs::path& file, const std::string& name = "", bool bySaving = false) {
        held_.push_back({file, name, bySaving});
    }
    void notLoaded() { notLoaded_ = true; }
    // The new file's name holds another user's file.
    void theirs() { theirs_ = true; }
    bool empty() const { return held_.empty() && !notLoaded_ && !theirs_; }

    // Whether the message tells one of the reasons.
    bool tell(const std::string& told, const fs::path& cwd) const {
        if (notLoaded_ && told.find("\" is not loaded: a save") != std::string::npos) {
            return true;
        }
        if (theirs_ && told.find(", which a save of theirs may have left") != std::string::npos) {
            return true;
        }
        const std::string prefix = "Database (";
        for (const Held& held : held_) {
            const std::string suffix =
                held.bySaving ? ") is already open: it is the file this database was read from."
                              : ") is already open.";
            if (!told.starts_with(prefix) || !told.ends_with(suffix)) continue;
            const std::string named =
                told.substr(prefix.size(), told.size() - prefix.size() - suffix.size());
            if (held.name.empty() ? fs::weakly_canonical(cwd / named) == held.file
                                  : named == held.name) {
                return true;
            }
        }
        return false;
    }

  private:
    struct Held {
        fs::path file;
        std::string name;
        bool bySaving;
    };
    std::vector<Held> held_;
    bool notLoaded_ = false;
    bool theirs_ = false;
};

class OneFileRun {
  public:
    OneFileRun(uint64_t seed, const fs::path& folder)
        : seed_(seed), draw_(seed), root_(fs::weakly_canonical(folder) / std::to_string(seed)) {
        fs::remove_all(root_);
        for (const char* name : kFolders) fs::create_directories(root_ / name);
        fs::create_directory_symlink(kFolders[0], root_ / kLink);
        for (const char* name : kFolders) {
            const fs::path native = root_ / name / "fam.udx";
            const fs::path gedcom = root_ / name / "fam.ged";
            std::ofstream(native) << nativeFile(name);
            std::ofstream(gedcom) << gedcomPerson(std::string("Ged ") + name);
            files_[native] = contentOf(native);
            files_[gedcom] = contentOf(gedcom);
            media_[native] = mediaFilesFrom(native.parent_path());
            media_[gedcom] = {};
            names_[native] = std::string(name) + " 1";
            names_[gedcom] = std::string("Ged ") + name;
        }
        // What saves left beside two files, as a user may open them to
        // recover: an autosave, and the pending backup of a killed save.
        leaveSavesName(root_ / kFolders[1] / "fam.udx.bck.new", "pending");
        leaveSavesName(root_ / kFolders[2] / "fam.udx.new", "autosaved");
        // Where the run is root's, what another user's failed save left at a
        // new file's name too: root's saves leave it there, and are refused.
        if (::geteuid() == 0) {
            theirs_ = root_ / kFolders[0] / "fam.udx.new";
            leaveSavesName(theirs_, "theirs");
            fs::permissions(theirs_, fs::perms::owner_read | fs::perms::owner_write);
            if (::chown(theirs_.c_str(), kAnotherUser, kAnotherUser) != 0) theirs_.clear();
        }
    }

    OneFileCheck run() {
        ZuvApplication::releaseInstances();
        {
            const WorkingFolder inRoot(root_);
            cwd_ = root_;
            for (int step = 0; step < kSteps && result_.faults.empty(); ++step) {
                takeStep();
                if (result_.faults.empty()) compareWithTheModel();
            }
        }
        ZuvApplication::releaseInstances();
        fs::remove_all(root_);
        return result_;
    }

  private:
    void leaveSavesName(const fs::path& file, const std::string& name) {
        std::ofstream(file) << nativeFile(name);
        files_[file] = contentOf(file);
        media_[file] = mediaFilesFrom(file.parent_path());
        names_[file] = name + " 1";
    }

    void takeStep() {
        sink_.errors.clear();
        const int kind = draw_.below(100);
        if (kind < 15 || databases_.empty()) {
            kind < 8 ? changeFolder() : open();
        } else if (kind < 35) {
            open();
        } else if (kind < 45) {
            saveOwn(pickDatabase());
        } else if (kind < 55) {
            autosave(pickDatabase());
        } else if (kind < 65) {
            saveAs(pickDatabase());
        } else if (kind < 85) {
            writeNamed(pickDatabase());
        } else if (kind < 93) {
            reload(pickDatabase());
        } else {
            close(pickDatabase());
        }
    }

    void changeFolder() {
        static constexpr std::array<const char*, 6> kPlaces = {".",    "a",        "b",
                                                               "my d", "p%20q#?x", kLink};
        const char* place = draw_.pick(kPlaces);
        fs::current_path(root_ / place);
        cwd_ = fs::weakly_canonical(root_ / place);
        log_.push_back(std::string("cd ") + place);
    }

    int pickDatabase() {
        auto entry = databases_.begin();
        std::advance(entry, draw_.below(static_cast<int>(databases_.size())));
        return entry->first;
    }

    // A file of the folders, of the format given, which may not exist yet.
    fs::path pickFile(bool gedcom) {
        return root_ / draw_.pick(kFolders) /
               (std::string(draw_.pick(kStems)) + (gedcom ? ".ged" : ".udx"));
    }

    // The file as a user or a program may name it from the working folder.
    std::string nameOf(const fs::path& file) {
        const fs::path folder = file.parent_path();
        const std::string name = file.filename().string();
        switch (draw_.below(6)) {
            case 1:
                if (folder == root_ / kFolders[0]) return (root_ / kLink / name).string();
                return file.string();
            case 2:
                if (folder == cwd_) return draw_.chance(50) ? name : "./" + name;
                if (cwd_ == root_) return (folder.filename() / name).string();
                return (fs::path("..") / folder.filename() / name).string();
            case 3:
                return KyxPathToUrl(file.string(), '/');
            case 4:
                return "file://localhost" + VwReplaceCharacters(file.string(), {{'%', "%25"}});
            case 5:
                return "file://LOCALHOST" + KyxPathToUrl(file.string(), '/').substr(8);
            default:
                return file.string();
        }
    }

    // The open database other than the one given that holds the file.
    int holderOf(const fs::path& file, int except = 0) const {
        for (const auto& [dbid, database] : databases_) {
            if (dbid != except && database.held == file) return dbid;
        }
        return 0;
    }

    // The database that holds a file that a save of `saving` would write or
    // remove: another, or the saving one where the file is not its own.
    int holderOfTarget(const fs::path& file, int saving) const {
        const ModelDatabase& model = databases_.at(saving);
        if (file != model.own && model.held == file) return saving;
        return holderOf(file, saving);
    }

    // Any file that the model knows, backups and autosaves included, read or
    // opened unloaded.
    void open() {
        std::vector<fs::path> existing;
        for (const auto& entry : files_) existing.push_back(entry.first);
        const fs::path file = draw_.pick(existing);
        const std::string name = nameOf(file);
        const bool unloaded = draw_.chance(20);
        log_.push_back(std::string(unloaded ? "open unloaded " : "open ") + name);
        const int dbid = application().openDatabase(name, nullptr, 0, unloaded);
        if (holderOf(file) != 0) {
            Refusals refusals;
            refusals.heldAt(file, name);
            return expectRefused(dbid != 0, refusals, {});
        }
        if (dbid == 0 || !sink_.errors.empty()) return fault("the open was refused");
        databases_[dbid] = ModelDatabase{name, file, file, isGedcom(file), unloaded, {}, false};
        if (unloaded != database(dbid).isUnloaded()) return fault("the open read another way");
        if (!unloaded) expectRead(dbid, file);
    }

    // The own save writes, beside the database's own file, its new file and
    // the backup: each is refused where a database holds it, the saving one
    // included. Every reason to refuse is expected, whichever the save names.
    void saveOwn(int dbid) {
        ModelDatabase& model = databases_[dbid];
        log_.push_back("own save of " + std::to_string(dbid));
        const std::string stamp = edit(dbid);
        const bool written = ZuvRepository::getInstance()->write(database(dbid), "", false, "");
        const fs::path backup = model.own.string() + ".bck";
        const fs::path fresh = model.own.string() + ".new";
        const fs::path pending = backup.string() + ".new";
        const bool native = !model.gedcom;
        Refusals refusals;
        if (holderOf(model.own, dbid) != 0) refusals.heldAt(model.own, model.path);
        if (model.unloaded) refusals.notLoaded();
        for (const fs::path& name : {backup, pending, fresh}) {
            const int holder = native ? holderOfTarget(name, dbid) : 0;
            if (holder != 0) refusals.heldAt(name, "", holder == dbid);
        }
        if (native && fresh == theirs_) refusals.theirs();
        if (!refusals.empty()) return expectRefused(written, refusals, {model.own, backup, fresh});
        const auto previous = files_.find(model.own);
        if (native && previous != files_.end()) {
            files_[backup] = previous->second;
            names_[backup] = names_[model.own];
            knowMedia(backup, knownMedia(model.own));
        }
        if (native) {
            // A save's leftovers there, an earlier autosave included.
            forget(fresh);
            forget(pending);
        }
        expectWritten(written, model.own, stamp);
        knowMedia(model.own, model.media);
        model.held = model.own;
    }

    // The autosave of a native database writes its own file's new file, and
    // no other file: refused where a database holds it, where another holds
    // the database's own file (as the own save is), or where the database
    // holds nothing of its file.
    void autosave(int dbid) {
        ModelDatabase& model = databases_[dbid];
        if (model.gedcom) return;
        log_.push_back("autosave of " + std::to_string(dbid));
        const std::string stamp = edit(dbid);
        const bool written = ZuvRepository::getInstance()->saveToNewFile(database(dbid));
        const fs::path fresh = model.own.string() + ".new";
        Refusals refusals;
        if (model.unloaded) refusals.notLoaded();
        if (holderOf(model.own, dbid) != 0) refusals.heldAt(model.own, model.path);
        const int holder = holderOfTarget(fresh, dbid);
        if (holder != 0) refusals.heldAt(fresh, "", holder == dbid);
        if (fresh == theirs_) refusals.theirs();
        if (!refusals.empty()) return expectRefused(written, refusals, {fresh});
        expectWritten(written, fresh, stamp);
        knowMedia(fresh, model.media);
    }

    // A path set, then the own save: the path names its file from the working
    // folder now, unless it is the path's own text again.
    void saveAs(int dbid) {
        ModelDatabase& model = databases_[dbid];
        const fs::path savedBy = fileSavedBy(model.held);
        const fs::path file =
            !savedBy.empty() && draw_.chance(50) ? savedBy : pickFile(model.gedcom);
        const std::string name = nameOf(file);
        log_.push_back("path of " + std::to_string(dbid) + " set to " + name);
        database(dbid).setPath(name);
        if (name != model.path) {
            model.moved = model.moved || file.parent_path() != model.own.parent_path();
            model.own = file;
        }
        model.path = name;
        saveOwn(dbid);
    }

    // The file whose own saves give the name: a backup's, a pending backup's
    // or a new file's; empty for any other name.
    static fs::path fileSavedBy(const fs::path& name) {
        for (const std::string suffix : {".bck.new", ".new", ".bck"}) {
            const std::string text = name.string();
            if (text.ends_with(suffix)) return text.substr(0, text.size() - suffix.size());
        }
        return {};
    }

    void writeNamed(int dbid) {
        if (databases_[dbid].unloaded) return autosave(dbid);
        static constexpr std::array<Writer, 4> kWriters = {
            Writer::repositoryNative, Writer::repositoryGedcom, Writer::nativeWriter,
            Writer::gedcomExport};
        const Writer writer = draw_.pick(kWriters);
        const bool gedcom = writer == Writer::repositoryGedcom || writer == Writer::gedcomExport;
        const fs::path file = pickFile(gedcom);
        const std::string name = nameOf(file);
        log_.push_back("write of " + std::to_string(dbid) + " by writer " +
                       std::to_string(static_cast<int>(writer)) + " to " + name);
        const std::string stamp = edit(dbid);
        const bool written = write(writer, database(dbid), name);
        const int holder = holderOfTarget(file, dbid);
        if (holder != 0) {
            Refusals refusals;
            refusals.heldAt(file, name, holder == dbid);
            return expectRefused(written, refusals, {file});
        }
        expectWritten(written, file, stamp);
        // The writers take a relative URL as it stands: it names its file
        // from the written file where that lies in the database's folder.
        const bool inOwnFolder = file.parent_path() == databases_[dbid].own.parent_path();
        const bool native = writer == Writer::repositoryNative || writer == Writer::nativeWriter;
        knowMedia(file, native && inOwnFolder ? databases_[dbid].media : std::nullopt);
        const bool recorded =
            writer == Writer::repositoryNative || writer == Writer::repositoryGedcom;
        if (recorded && file == databases_[dbid].own) databases_[dbid].held = file;
    }

    static bool write(Writer writer, ZuvDatabaseInstance& database, const std::string& name) {
        switch (writer) {
            case Writer::repositoryNative:
                return ZuvRepository::getInstance()->write(database, "UDX", false, name);
            case Writer::repositoryGedcom:
                return ZuvRepository::getInstance()->write(database, "GEDCOM", false, name);
            case Writer::nativeWriter:
                return ZuvWriteDatabase(database, false, name);
            case Writer::gedcomExport:
                return ZuvExportGedcom(database, name);
        }
        return false;
    }

    // Read again from its own file, wherever the working folder is: only a
    // database that holds its own file, which no other can hold.
    void reload(int dbid) {
        const ModelDatabase& model = databases_[dbid];
        if (model.own != model.held || model.unloaded) return;
        log_.push_back("reload of " + std::to_string(dbid));
        application().reloadDatabase(dbid, false, nullptr);
        if (!sink_.errors.empty()) return fault("the reload failed");
        expectRead(dbid, model.own);
    }

    void close(int dbid) {
        log_.push_back("close of " + std::to_string(dbid));
        application().closeDatabase(dbid, true, false);
        databases_.erase(dbid);
    }

    ZuvDatabaseInstance& database(int dbid) {
        return application().getDatabaseGroup().findDatabase(dbid);
    }

    // Names the database's person by a stamp of its own, as a user's edit.
    std::string edit(int dbid) {
        const std::string stamp = "stamp " + std::to_string(++stamps_);
        const ZuvObjectTable& persons = database(dbid).getFolder(ZUV_TYPE_PERSON).getObjects();
        if (persons.size() != 0) {
            ZuvObject& person = *persons.begin()->second;
            person.setNames(ZuvMultiLangLabel());
            person.setName(application().getCurrentLanguage(), VwLocalToWide(stamp));
        }
        database(dbid).setModified();
        return stamp;
    }

    // Refused, with one message that tells one of the reasons, whichever the
    // save asked first, and nothing written: the files that the save writes
    // are as the model has them (compared once the step is over).
    void expectRefused(bool wentThrough, const Refusals& refusals,
                       std::initializer_list<fs::path> writes) {
        const std::string told = sink_.errors.size() == 1 ? sink_.errors.front() : "";
        if (wentThrough || !refusals.tell(told, cwd_)) return fault("not refused as it must be");
        for (const fs::path& file : writes) {
            if (fs::exists(file) != files_.contains(file)) {
                return fault("the refused save wrote " + file.string());
            }
        }
        ++result_.refused;
    }

    // A file that a save removed as its own leftover.
    void forget(const fs::path& file) {
        files_.erase(file);
        names_.erase(file);
        media_.erase(file);
    }

    std::optional<std::vector<fs::path>> knownMedia(const fs::path& file) const {
        const auto media = media_.find(file);
        if (media == media_.end()) return std::nullopt;
        return media->second;
    }

    void knowMedia(const fs::path& file, const std::optional<std::vector<fs::path>>& media) {
        if (media) {
            media_[file] = *media;
        } else {
            media_.erase(file);
        }
    }

    void expectWritten(bool written, const fs::path& file, const std::string& stamp) {
        const std::string content = contentOf(file);
        const bool holdsStamp = content.find(stamp + "\"") != std::string::npos ||
                                content.find(stamp + "\n") != std::string::npos;
        if (!written || !sink_.errors.empty() || !holdsStamp) {
            return fault("the write to " + file.string() + " did not write it");
        }
        files_[file] = content;
        names_[file] = stamp;
        if (file == theirs_) theirs_.clear();
        ++result_.written;
    }

    void expectRead(int dbid, const fs::path& file) {
        databases_[dbid].media = knownMedia(file);
        databases_[dbid].moved = false;
        ZuvDatabaseInstance& read = database(dbid);
        if (read.isUnloaded() || personName(read) != names_[file]) {
            fault("the database read " + personName(read) + ", not " + names_[file] + " of " +
                  file.string());
        }
    }

    void compareWithTheModel() {
        for (const auto& [file, content] : files_) {
            if (contentOf(file) != content) return fault(file.string() + " changed");
        }
        const auto& real = application().getDatabaseGroup().getDatabases();
        if (real.size() != databases_.size()) return fault("another number of databases");
        for (const auto& [dbid, model] : databases_) {
            const auto found = real.find(dbid);
            if (found == real.end()) return fault("database " + std::to_string(dbid) + " is gone");
            const std::string& held = found->second.getHeldFile().absolutePath();
            if (held != model.held.string()) {
                return fault("database " + std::to_string(dbid) + " holds " + held + ", not " +
                             model.held.string());
            }
            if (!model.unloaded && model.media) {
                compareMedia(dbid, *model.media);
                if (model.moved) result_.movedMedia += static_cast<int>(model.media->size());
            }
            if (!result_.faults.empty()) return;
            for (const auto& [other, database] : real) {
                if (other != dbid && database.getHeldFile().absolutePath() == held) {
                    return fault("databases " + std::to_string(dbid) + " and " +
                                 std::to_string(other) + " hold one file");
                }
            }
        }
    }

    // Each media object names the file that the model has, by its local path
    // and by its absolute URL alike, from whatever working folder.
    void compareMedia(int dbid, const std::vector<fs::path>& files) {
        const MObjectMap& objects = database(dbid).getMObjectDatabase().getObjects();
        if (objects.size() != files.size())
            return fault("database " + std::to_string(dbid) + " lost media");
        size_t index = 0;
        for (const auto& [id, object] : objects) {
            const std::string local = object->getLocalPath(false);
            const fs::path named = local.empty() ? fs::path() : fs::weakly_canonical(local);
            const std::optional<std::string> fromUrl =
                KyxLocalPathOfUrl(object->path(true), '/').path;
            if (named != files[index++] || (!local.empty() && fromUrl != local)) {
                return fault("database " + std::to_string(dbid) + " names " + local + " by " +
                             object->path(false) + ", not " + files[index - 1].string());
            }
        }
    }

    void fault(const std::string& what) {
        std::ostringstream text;
        text << "one file seed " << seed_ << ": " << what << " after:";
        for (const std::string& step : log_) text << "\n  " << step;
        for (const std::string& error : sink_.errors) text << "\n  told: " << error;
        for (const auto& [dbid, database] : application().getDatabaseGroup().getDatabases()) {
            text << "\n  database " << dbid << " (" << database.getPath() << ") holds "
                 << database.getHeldFile().absolutePath();
        }
        result_.faults = text.str();
    }

    uint64_t seed_;
    Draw draw_;
    fs::path root_;
    fs::path cwd_;
    // Another user's file at a new file's name, while it stands there.
    fs::path theirs_;
    // The files that exist, with their content and their person's name.
    std::map<fs::path, std::string> files_;
    std::map<fs::path, std::string> names_;
    // The files that the media of a file name, where the model knows them.
    std::map<fs::path, std::vector<fs::path>> media_;
    std::map<int, ModelDatabase> databases_;
    std::vector<std::string> log_;
    CapturingSink sink_{true};
    int stamps_ = 0;
    OneFileCheck result_;
};

}  // namespace

OneFileCheck checkOneFileOneDatabase(uint64_t seed, const std::filesystem::path& folder) {
    return OneFileRun(seed, folder).run();
}

}  // namespace urdal::test
