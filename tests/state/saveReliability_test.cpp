// Album writes under failure: a writer killed at any moment, and writes that run out of room part
// way. The album file always decodes to one whole album, and a write that failed stays pending.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>

#include "engine/platform/app.h"
#include "save_folder.h"

namespace {

// An album with eight played stages whose photos do not compress, so a write takes a while.
saveData::saveDataGame BigAlbum(const std::string& name, unsigned seed) {
    saveData::saveDataGame game(name, 1);
    std::mt19937 random(seed);
    for (auto& stage : *game.stages) {
        stage.state = 2;
        std::vector<std::uint8_t> image(40000);
        for (auto& b : image) b = static_cast<std::uint8_t>(random());
        stage.image = MakeSaveArray(std::move(image));
    }
    return game;
}

std::vector<std::uint8_t> Nrbf(const saveData::saveDataGame& g) { return saveData::EncodeGame(g); }

void Expect(bool ok, int code) {
    if (!ok) _exit(code);
}

class SaveReliability : public SaveFolder {
protected:
    void SetUp() override {
        SaveFolder::SetUp();
        a = BigAlbum("album A", 1);
        b = BigAlbum("album B", 2);
        WriteAlbum(0, a);
        saveData::LoadMain();
        saveData::store().m_index = 0;
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>(a);
    }
    // The file on disk is exactly one of the two albums, and the album list shows it alone.
    void ExpectWhole(const char* when, bool mustBeB) {
        SCOPED_TRACE(when);
        const auto stored = Nrbf(*StoredAlbum(0));
        EXPECT_TRUE(stored == Nrbf(a) || stored == Nrbf(b));
        if (mustBeB) {
            EXPECT_EQ(stored, Nrbf(b));
        }
        saveData::LoadMain();
        EXPECT_EQ(List(), (std::vector<std::int32_t>{0}));
        EXPECT_EQ(saveData::LoadScrape().size(), 1u);
    }
    static int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
    // Runs body in a child process whose writes fail past limit bytes until it calls lift; the
    // child's exit code (0 when every expectation in it held).
    static int InChild(std::size_t limit, const std::function<void(const std::function<void()>& lift)>& body) {
        pid_t pid = fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            engine::PrepareProcess();  // as the game's main does, so a write past the limit fails with EFBIG
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit low = old;
            low.rlim_cur = limit;
            Expect(setrlimit(RLIMIT_FSIZE, &low) == 0, 10);
            body([&] { Expect(setrlimit(RLIMIT_FSIZE, &old) == 0, 16); });
            _exit(0);
        }
        const int status = Wait(pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    saveData::saveDataGame a, b;
};

TEST_F(SaveReliability, AWriterKilledAtAnyPointLeavesOneWholeAlbum) {
    for (int delayMicros : {0, 300, 2000, 8000, 25000, 60000}) {
        SCOPED_TRACE(delayMicros);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (unsigned i = 1;; ++i) {
                saveData::store().m_data = std::make_shared<saveData::saveDataGame>(i % 2 ? b : a);
                saveData::SaveAlbumToDisk();
            }
        }
        usleep(static_cast<useconds_t>(delayMicros));
        kill(pid, SIGKILL);
        const int status = Wait(pid);
        EXPECT_TRUE(WIFSIGNALED(status));
        ExpectWhole("after the kill", false);
    }
}

TEST_F(SaveReliability, AFailedWriteKeepsTheOldAlbumAndStaysPending) {
    const std::size_t size = engine::gzip::Compress(Nrbf(b)).size();
    for (std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{65536}, size / 2, size - 1, size}) {
        SCOPED_TRACE(limit);
        WriteAlbum(0, a);
        const int code = InChild(limit, [&](const std::function<void()>& lift) {
            saveData::store().m_data = std::make_shared<saveData::saveDataGame>(b);
            gameStateScript::SaveNeeded();
            gameStateScript::DiskSaveNow();
            const bool fits = limit >= size;
            Expect(gameStateScript::IsSaveNeeded() == !fits, 11);
            Expect(Nrbf(*StoredAlbum(0)) == Nrbf(fits ? b : a), 12);
            lift();
            gameStateScript::DiskSaveNow();
            Expect(!gameStateScript::IsSaveNeeded(), 14);
        });
        EXPECT_EQ(code, 0);
        ExpectWhole("after the retry", true);
    }
}

// Albums that are written at once (new, clone, completion) stay pending when that write fails, and
// a main file that could not be written is written at the next save point.
TEST_F(SaveReliability, ImmediateWritesThatFailArePending) {
    const int code = InChild(0, [](const std::function<void()>& lift) {
        saveData::NewSave("new", 3);
        Expect(saveData::store().m_index == 1 && gameStateScript::IsSaveNeeded(), 11);
        gameStateScript::flags().s_saveNeeded = false;
        Expect(saveData::CloneSave("clone", 4) == 2 && gameStateScript::IsSaveNeeded(), 12);
        gameStateScript::flags().s_saveNeeded = false;
        saveData::store().m_data->stagesComplete = 8;
        Expect(!saveData::SaveComplete(false) && gameStateScript::IsSaveNeeded(), 13);
        lift();
        gameStateScript::DiskSaveNow();
        Expect(!gameStateScript::IsSaveNeeded(), 15);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(*StoredMain()->saves, (std::vector<std::int32_t>{2, 1, 0}));
    EXPECT_EQ(StoredAlbum(2)->stagesComplete, 9);
    EXPECT_FALSE(Has("save1.sav"));  // never written; its number stays free
    EXPECT_EQ(Nrbf(*StoredAlbum(0)), Nrbf(a));
}

// Leaving an album whose changes cannot be written (another album opened, a new one started) keeps
// those changes: they are written at a later save point once the disk takes them, and opening the
// album again while they wait gives them back.
TEST_F(SaveReliability, AnAlbumLeftWhileTheDiskRefusesKeepsItsChanges) {
    struct Case {
        const char* name;
        std::function<void()> leave;
        bool comeBack;
    };
    const Case cases[] = {
        {"open another album", [] { saveData::Load(1); }, false},
        {"start a new album", [] { saveData::NewSave("new", 3); }, false},
        {"open another album and come back", [] { saveData::Load(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAlbum(0, a);
        WriteAlbum(1, "other");
        std::filesystem::remove(Path("save2.sav"));
        saveData::LoadMain();
        saveData::store().m_index = 0;
        saveData::store().m_data = std::make_shared<saveData::saveDataGame>(b);
        gameStateScript::SaveNeeded();
        const int code = InChild(0, [&](const std::function<void()>& lift) {
            c.leave();
            Expect(saveData::store().m_index != 0, 11);
            if (c.comeBack) {
                saveData::Load(0);
                Expect(saveData::store().m_data && Nrbf(*saveData::store().m_data) == Nrbf(b), 12);
            }
            Expect(Nrbf(*StoredAlbum(0)) == Nrbf(a), 13);
            lift();
            gameStateScript::DiskSaveNow();
            Expect(Nrbf(*StoredAlbum(0)) == Nrbf(b), 14);
        });
        EXPECT_EQ(code, 0);
    }
}

}  // namespace
