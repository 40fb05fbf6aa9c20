// The save files: reading the main file and matching the album files to its list, making albums
// current, creating, cloning and deleting them, and writing both kinds of file.
//
// Every file is written whole to a temporary file and renamed into place, so a failed write leaves
// the old file as it was. A file that exists but could not be read or decoded is never written over:
// an unlisted damaged album keeps its number, an album that failed to load is replaced in memory by
// a stand-in that is never written, and a damaged main file is kept under another name before the
// first write.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/gzip.h"
#include "state/gameStateScript.h"
#include "state/saveData.h"
#include "state/saveFile.h"

namespace Log = engine::Log;

namespace {

std::vector<std::int32_t> List(const saveArray<std::int32_t>& _saves) {
    return _saves ? *_saves : std::vector<std::int32_t>{};
}

bool Listed(int _index) {
    if (!saveData::store().m_main || !saveData::store().m_main->saves) return false;
    const auto& s = *saveData::store().m_main->saves;
    return std::find(s.begin(), s.end(), _index) != s.end();
}

// The names in the data folder that look like album files ("save?.sav"), files or not, in the
// order the folder lists them.
std::vector<std::string> AlbumCandidates(const std::string& _folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (engine::files::Matches(name, "save?.sav")) out.push_back(name);
    }
    return out;
}

// Runs job(0..count-1) on a few threads; the jobs touch nothing shared.
void ForEachParallel(std::size_t _count, const std::function<void(std::size_t)>& _job) {
    const std::size_t threads = std::min<std::size_t>({_count, 8, std::max(1u, std::thread::hardware_concurrency())});
    if (threads <= 1) {
        for (std::size_t i = 0; i < _count; ++i) _job(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < _count;) _job(i);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads: the work still gets done
        }
    }
    work();
    for (auto& t : pool) t.join();
}

void WriteFile(const std::string& _path, const std::vector<std::uint8_t>& _nrbf) {
    engine::files::WriteAll(_path, engine::gzip::Compress(_nrbf));
}

}  // namespace

saveData::saveStore& saveData::store() { return engine::World::currentService<saveStore>(); }

bool saveData::SaveActive() { return store().m_index >= 0; }
bool saveData::IsStandIn() { return store().s_standIn; }
bool saveData::HasUnwritten() { return !store().s_unwritten.empty(); }

std::string saveData::MainPath() { return engine::files::PersistentDataPath() + "/main.sav"; }

std::string saveData::AlbumPath(int _index) {
    return engine::files::PersistentDataPath() + "/save" + std::to_string(_index) + ".sav";
}

int saveData::FreeFileNumber() {
    for (int n = 0; n <= c_maxFileNumber; ++n)
        if (!Listed(n) && !store().s_unwritten.count(n) && !saveFile::Taken(AlbumPath(n))) return n;
    return -1;
}

std::string saveData::CheckShape(saveDataGame& _game) {
    const std::size_t count = _game.stages ? _game.stages->size() : 0;
    if (count >= static_cast<std::size_t>(c_stageCount)) return {};
    if (!_game.stages) _game.stages = MakeSaveArray<saveDataStage>();
    _game.stages->resize(static_cast<std::size_t>(c_stageCount));
    return "the album holds " + std::to_string(count) + " stage records; padded to " + std::to_string(c_stageCount);
}

// ---- reading ---------------------------------------------------------------------------------

void saveData::LoadMain() {
    store().s_savesApplied = false;
    store().s_mainUnreadable = false;
    store().s_mainSetAside.clear();
    store().s_mainWritePending = false;
    const std::string path = MainPath();
    store().m_main.reset();
    if (saveFile::Taken(path)) Log::Info("存在存档");
    saveFile::result file = saveFile::ReadGzip(path, c_maxFileSize);
    switch (file.state) {
        case saveFile::status::missing: Log::Warning(path + " not found"); break;
        case saveFile::status::unreadable:
            Log::Warning("LoadMain : " + file.message);
            store().s_mainUnreadable = true;
            break;
        case saveFile::status::damaged:
            Log::Warning("LoadMain : " + file.message);
            store().s_mainSetAside = ".damaged";
            break;
        case saveFile::status::read:
            try {
                auto stored = DecodeMain(file.bytes);
                if (stored->ver() < c_ver) {
                    Log::Warning("old save, discarding");
                    store().s_mainSetAside = ".v1";
                } else {
                    store().m_main = stored;
                    Log::Info(path + " loaded successfully");
                    Log::Info("加载成功");
                }
            } catch (const std::exception& e) {
                Log::Warning(std::string("LoadMain : ") + e.what());
                store().s_mainSetAside = ".damaged";
            }
            break;
    }
    if (!store().m_main) store().m_main = std::make_shared<saveDataMain>();

    // Match the album files. Each file is read and decoded on its own (side by side: a full album
    // takes some milliseconds), then the results are taken in listing order.
    const std::string folder = engine::files::PersistentDataPath();
    struct candidate {
        int number = -1;
        std::string path;
        std::string warning;  // empty when the album was read
        bool old = false;
        std::string shape;  // how a short stage array was padded
        std::optional<saveScrape> scrape;
    };
    std::vector<candidate> candidates;
    for (const std::string& name : AlbumCandidates(folder)) {
        const char digit = name[name.size() - 5];
        if (digit < '0' || digit > '9') continue;
        candidates.push_back({digit - '0', folder + "/" + name, {}, false, {}, {}});
    }
    ForEachParallel(candidates.size(), [&](std::size_t i) {
        candidate& c = candidates[i];
        saveFile::result album = saveFile::ReadGzip(c.path, c_maxFileSize);
        if (album.state != saveFile::status::read) {
            c.warning = album.message;
            return;
        }
        try {
            auto game = DecodeGame(album.bytes);
            if (game->ver() < c_ver) {
                c.old = true;
                return;
            }
            c.shape = CheckShape(*game);
            c.scrape = saveScrape(*game);
        } catch (const std::exception& e) {
            c.warning = c.path + ": " + e.what();
        }
    });
    std::vector<int> foundOrder;
    std::map<int, saveScrape> found;
    for (const candidate& c : candidates) {
        if (!c.warning.empty()) {
            Log::Warning("MatchGameSaves : " + c.warning);
        } else if (c.old) {
            Log::Warning("old save, ignoring");
        } else if (c.scrape) {
            if (!c.shape.empty()) Log::Warning("MatchGameSaves : " + c.path + ": " + c.shape);
            found.emplace(c.number, *c.scrape);
            foundOrder.push_back(c.number);
        }
    }

    // Apply: the stored order first (each number once), then the albums it did not list.
    Log::Info("SAVE1");
    std::vector<std::int32_t> list;
    auto add = [&](int n) {
        if (found.count(n) && std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
    };
    for (std::int32_t n : List(store().m_main->saves)) add(n);
    for (int n : foundOrder) add(n);
    store().m_main->saves = MakeSaveArray(list);
    store().m_scrape.clear();
    for (std::int32_t n : list) store().m_scrape.push_back(found.at(n));
    if (!store().m_main->stickers) store().m_main->stickers = MakeSaveArray<bool>();
    if (!store().m_main->unlocks) store().m_main->unlocks = MakeSaveArray<bool>();
    store().s_savesApplied = true;
    Log::Info("SAVE2");
}

std::shared_ptr<saveData::saveDataGame> saveData::ReadAlbum(const std::string& _path) {
    saveFile::result file = saveFile::ReadGzip(_path, c_maxFileSize);
    if (file.state == saveFile::status::missing) {
        Log::Warning(_path + " not found");
    } else if (file.state != saveFile::status::read) {
        Log::Warning("Load : " + file.message);
    } else {
        try {
            auto game = DecodeGame(file.bytes);
            Log::Info(_path + " loaded successfully");
            return game;
        } catch (const std::exception& e) {
            Log::Warning("Load : " + _path + ": " + e.what());
        }
    }
    return nullptr;
}

bool saveData::Load(int _index) {
    // A stand-in is not the album: asking for it again reads the file again.
    if (_index == store().m_index && store().m_data && !store().s_standIn) return true;
    if (_index < 0 || _index > c_maxFileNumber) {
        Log::Warning("saveData.Load : there is no album number " + std::to_string(_index));
        return false;
    }
    gameStateScript::DiskSaveNow();
    KeepUnwritten();
    store().m_index = _index;
    store().m_data.reset();
    store().s_standIn = false;
    const std::string path = AlbumPath(_index);
    if (auto kept = store().s_unwritten.find(_index); kept != store().s_unwritten.end()) {
        // Changes that could not be written yet are newer than the file: they come back, still to write.
        store().m_data = kept->second;
        store().s_unwritten.erase(kept);
        gameStateScript::SaveNeeded();
        Log::Info(path + " taken back with changes not yet written");
    } else {
        store().m_data = ReadAlbum(path);
    }
    if (!store().m_data) {
        // An empty album stands in and is never written: not over a file it failed to read, and not
        // as a new empty file under a number the album scene is about to drop.
        store().m_data = std::make_shared<saveDataGame>();
        store().s_standIn = true;
        return false;
    }
    if (std::string shape = CheckShape(*store().m_data); !shape.empty()) Log::Warning("Load : " + path + ": " + shape);
    if (store().m_data->name) store().m_data->name = MakeSaveString(FormatName(*store().m_data->name));

    if (!store().m_main) store().m_main = std::make_shared<saveDataMain>();
    std::vector<std::int32_t> list = List(store().m_main->saves);
    if (!list.empty() && list.front() == _index) {
        if (!store().m_scrape.empty()) store().m_scrape.front() = saveScrape(*store().m_data);
        return true;
    }
    std::vector<std::int32_t> newList{_index};
    std::vector<saveScrape> newScrape{saveScrape(*store().m_data)};
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == _index) continue;
        newList.push_back(list[i]);
        if (i < store().m_scrape.size()) newScrape.push_back(store().m_scrape[i]);
    }
    store().m_scrape = std::move(newScrape);
    return SaveMain(newList);
}

bool saveData::LoadFirstSave() {
    if (SaveCount() == 0) return false;
    return Load(GetFileIndex(0));
}

// ---- creating and deleting -------------------------------------------------------------------

void saveData::AddCurrentFirst(int _index) {
    store().s_standIn = false;
    if (!SaveAlbumToDisk()) gameStateScript::SaveNeeded();
    if (!store().m_main) store().m_main = std::make_shared<saveDataMain>();
    store().m_scrape.insert(store().m_scrape.begin(), saveScrape(*store().m_data));
    std::vector<std::int32_t> list{_index};
    for (std::int32_t n : List(store().m_main->saves)) list.push_back(n);
    SaveMain(list);
}

void saveData::NewSave(const std::string& _name, std::int32_t _color) {
    // The album that was current keeps its pending changes.
    gameStateScript::DiskSaveNow();
    const int number = FreeFileNumber();
    if (number < 0) {
        Log::Error("NewSave : every album number from 0 to 9 is taken; no album was created");
        return;
    }
    KeepUnwritten();
    store().m_index = number;
    store().m_data = std::make_shared<saveDataGame>(_name, _color);
    AddCurrentFirst(number);
}

int saveData::CloneSave(const std::string& _name, std::int32_t _color) {
    if (store().m_index < 0 || !store().m_data) {
        Log::Warning("saveData.CloneSave : no album is current");
        return -1;
    }
    if (store().s_standIn) {
        // The empty stand-in is not the album the player picked: a copy of it would be an empty album.
        Log::Warning("saveData.CloneSave : " + AlbumPath(store().m_index) +
                     " could not be read; there is nothing to copy");
        return -1;
    }
    const int number = FreeFileNumber();
    if (number < 0) {
        Log::Error("CloneSave : every album number from 0 to 9 is taken; no album was created");
        return -1;
    }
    store().m_index = number;
    store().m_data->name = MakeSaveString(FormatName(_name));
    store().m_data->color = _color;
    AddCurrentFirst(number);
    return number;
}

bool saveData::Delete() {
    if (store().m_index < 0 || !store().m_data) return false;
    const std::string path = AlbumPath(store().m_index);
    if (store().s_standIn) {
        Log::Warning("saveData.Delete : " + path + " could not be read and is kept");
        return false;
    }
    if (!engine::files::Exists(path)) return false;
    engine::files::Delete(path);
    std::vector<std::int32_t> list;
    std::vector<saveScrape> scrape;
    const std::vector<std::int32_t> old = List(store().m_main ? store().m_main->saves : nullptr);
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (old[i] == store().m_index) continue;
        list.push_back(old[i]);
        if (i < store().m_scrape.size()) scrape.push_back(store().m_scrape[i]);
    }
    store().m_scrape = std::move(scrape);
    SaveMain(list);
    store().m_index = -1;
    store().m_data.reset();
    return true;
}

bool saveData::DeleteAllData() {
    for (std::int32_t n : List(store().m_main ? store().m_main->saves : nullptr)) {
        const std::string path = AlbumPath(n);
        if (engine::files::Exists(path)) {
            Log::Info("deleting " + path);
            engine::files::Delete(path);
        }
    }
    const std::string main = MainPath();
    if (engine::files::Exists(main)) {
        Log::Info("deleting " + main);
        engine::files::Delete(main);
    }
    Reset();
    store().m_main = std::make_shared<saveDataMain>();
    LoadMain();
    store().m_index = -1;
    store().m_data.reset();
    return false;
}

void saveData::Reset() {
    store() = saveStore{};
    gameStateScript::SaveWritten();
}

// ---- writing ---------------------------------------------------------------------------------

bool saveData::SaveAlbumToDisk() {
    if (!store().m_data || store().m_index < 0) return false;
    if (store().s_standIn) {
        Log::Warning("SaveAlbumToDisk : " + AlbumPath(store().m_index) +
                     " could not be read; it is kept and the empty album is not written");
        return false;
    }
    return WriteAlbum(store().m_index, *store().m_data);
}

bool saveData::WriteAlbum(int _index, const saveDataGame& _game) {
    const std::string path = AlbumPath(_index);
    try {
        WriteFile(path, EncodeGame(_game));
    } catch (const std::exception& e) {
        Log::Warning(std::string("SaveAlbumToDisk : ") + e.what());
        return false;
    }
    Log::Info(path + " saved successfully");
    return true;
}

void saveData::KeepUnwritten() {
    if (!gameStateScript::IsSaveNeeded() || !store().m_data || store().m_index < 0 || store().s_standIn) return;
    Log::Warning("saveData : " + AlbumPath(store().m_index) +
                 " could not be written; its changes are kept and written at the next save point");
    store().s_unwritten[store().m_index] = store().m_data;
    gameStateScript::SaveWritten();
}

void saveData::RetryUnwritten() {
    for (auto it = store().s_unwritten.begin(); it != store().s_unwritten.end();)
        it = WriteAlbum(it->first, *it->second) ? store().s_unwritten.erase(it) : std::next(it);
}

void saveData::ForgetUnwritten(int _index) { store().s_unwritten.erase(_index); }

bool saveData::SaveMainToDisk() {
    if (!store().m_main) return false;
    const std::string path = MainPath();
    if (store().s_mainUnreadable) {
        Log::Warning("SaveMainToDisk : " + path + " could not be read; it is kept and progress is not written");
        return false;
    }
    if (!store().s_mainSetAside.empty()) {
        // The old file is kept under a name nothing reads, never over an earlier copy.
        const std::string base = path + store().s_mainSetAside;
        std::string keep = base;
        for (int k = 2; saveFile::Taken(keep); ++k) keep = base + "." + std::to_string(k);
        if (saveFile::Taken(path)) {
            if (std::rename(path.c_str(), keep.c_str()) != 0) {
                Log::Warning("SaveMainToDisk : cannot keep " + path + " as " + keep + "; it is not written over");
                store().s_mainWritePending = true;
                return false;
            }
            Log::Info("kept " + path + " as " + keep);
        }
        store().s_mainSetAside.clear();
    }
    try {
        WriteFile(path, EncodeMain(*store().m_main));
    } catch (const std::exception& e) {
        Log::Warning(std::string("SaveMainToDisk : ") + e.what());
        store().s_mainWritePending = true;
        return false;
    }
    store().s_mainWritePending = false;
    Log::Info(path + " saved successfully");
    return true;
}

void saveData::RetryMainWrite() {
    if (store().s_mainWritePending) SaveMainToDisk();
}
