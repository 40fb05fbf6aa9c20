// The item's identity, its footprints per pose and its editor fields.
#include "grid/itemScript.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "grid/flagField.h"

ENGINE_REGISTER_COMPONENT(itemScript)

using itemState = itemScript::itemState;

itemScript::itemScript() = default;
itemScript::~itemScript() = default;

// ---- identity ------------------------------------------------------------------------------------

std::string itemScript::TypeNameOf(const std::string& objectName) {
    static const std::string kClone = "(Clone)";
    std::string out = objectName;
    // The search resumes at the erased place, so markers in a row all go: "cup(Clone)(Clone)"
    // becomes "cup".
    for (size_t p = out.find(kClone); p != std::string::npos; p = out.find(kClone, p)) out.erase(p, kClone.size());
    return out;
}

std::string itemScript::TypeName() const { return TypeNameOf(gameObject().name); }

// The suffix that tells variants apart: variant 2 named "red" gives "|red". Variant 0 of an item
// without variants, or with an unnamed first one, gives an empty string without a warning; any
// other index outside the list warns first.
std::string itemScript::VariantString() const {
    if (m_currentVariant == 0 && (m_variants.empty() || m_variants[0].name.empty())) return "";
    if (m_currentVariant < 0 || m_currentVariant >= static_cast<int32_t>(m_variants.size())) {
        engine::Log::Warning(TypeName() + " : VariantString variant " + std::to_string(m_currentVariant) +
                                 " out of range",
                             this);
        return "";
    }
    return "|" + m_variants[static_cast<size_t>(m_currentVariant)].name;
}

static std::string LowerInvariant(std::string s) {
    // The byte is taken as unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Only the names are lowered, not _search, so the caller must pass lower case. An empty search
// matches every item.
bool itemScript::MatchName(const std::string& _search) const {
    // Template names share a four-character prefix that the search ignores.
    const std::string& n = gameObject().name;
    // A name of four characters or fewer leaves an empty tail instead of making substr throw.
    const std::string tail = n.size() > 4 ? n.substr(4) : std::string();
    if (LowerInvariant(tail).find(_search) != std::string::npos) return true;
    // A single variant is no choice, so its name is not searched.
    if (m_variants.size() > 1)
        for (const artVariant& v : m_variants)
            if (LowerInvariant(v.name).find(_search) != std::string::npos) return true;
    return false;
}

// Keeps the names unique and in the order they were first added.
void itemScript::OldName(const std::string& _name) {
    if (std::find(m_oldNames.begin(), m_oldNames.end(), _name) == m_oldNames.end()) m_oldNames.push_back(_name);
}

bool itemScript::ToggleGrid() {
    s_drawGrid = !s_drawGrid;
    return s_drawGrid;
}

int32_t itemScript::ToggleText() {
    // Cycles through three modes: 0, 1, 2 and back to 0.
    s_drawText = (s_drawText + 1) % 3;
    return s_drawText;
}

// ---- footprints ----------------------------------------------------------------------------------

bool itemScript::IsFloorState(itemState s) {
    return s == itemState::normal || s == itemState::flipped || s == itemState::reverse ||
           s == itemState::reverseFlipped;
}

// Flipped poses swap the widths: an item of 3 by 2 covers 2 by 3. Any state other than the two
// flipped ones, floor pose or not, gets the unswapped pair.
std::pair<int32_t, int32_t> itemScript::FloorFootprint(itemState floorState) const {
    if (floorState == itemState::flipped || floorState == itemState::reverseFlipped) return {m_yWidth, m_xWidth};
    return {m_xWidth, m_yWidth};
}

bool itemScript::flipped() const {
    return m_lastFlatState == itemState::flipped || m_lastFlatState == itemState::reverseFlipped;
}

// Taken from the last floor pose, not from m_state, so an item that now hangs or stands still
// reports the size it had on the floor.
int32_t itemScript::xWidth() const { return FloorFootprint(m_lastFlatState).first; }
int32_t itemScript::yWidth() const { return FloorFootprint(m_lastFlatState).second; }
// The same swap for the pose in m_packMovableState, independent of the item's present pose and
// last floor pose.
int32_t itemScript::packMovableX() const { return FloorFootprint(m_packMovableState).first; }
int32_t itemScript::packMovableY() const { return FloorFootprint(m_packMovableState).second; }

namespace {
// The footprint of a pose that carries its own (poses 2 and 5 to 17); false for floor, stacked and
// combined poses, which take a floor footprint.
bool PoseFootprint(const itemScript& it, itemState s, int32_t& x, int32_t& y) {
    switch (s) {
        case itemState::hooked:
        case itemState::hookedFlipped:
        case itemState::holder:
        case itemState::holderFlipped:
        case itemState::rack:
        case itemState::rackFlipped:
        case itemState::hanger:
        case itemState::hangerFlipped:
            x = 1;
            y = 1;
            return true;
        case itemState::standing:
            x = it.m_xStanding;
            y = it.m_yStanding;
            return true;
        // Turned by a quarter, so the standing widths trade places; the wall poses below share one
        // footprint for both sides.
        case itemState::standingFlipped:
            x = it.m_yStanding;
            y = it.m_xStanding;
            return true;
        case itemState::wallRight:
        case itemState::wallLeft:
            x = it.m_xWall;
            y = it.m_yWall;
            return true;
        // One node across the bar and m_barWidth nodes along it; barFlipped runs along the other
        // axis.
        case itemState::bar:
            x = 1;
            y = it.m_barWidth;
            return true;
        case itemState::barFlipped:
            x = it.m_barWidth;
            y = 1;
            return true;
        // Leaves x and y untouched, so callers must not use them after false.
        default: return false;
    }
}

// Chains come from saves and links; a broken one must not hang the game.
constexpr int kMaxChain = 4096;
}  // namespace

// Walks down the stack parents from the item to the first item in a pose with its own footprint or
// to the bottom item, whose floor footprint counts.
static std::pair<int32_t, int32_t> ValidateFootprint(const itemScript* it) {
    for (int guard = 0; it && guard < kMaxChain; ++guard) {
        int32_t x = 0, y = 0;
        // The nearest pose with its own footprint wins: an item stacked on one that stands 1 by 2
        // validates as 1 by 2, whatever its own widths are.
        if (PoseFootprint(*it, it->m_state, x, y)) return {x, y};
        const itemScript* down = it->m_stackParent.get();
        if (!down) return {it->xWidth(), it->yWidth()};
        it = down;
    }
    // Reached when the chain is longer than kMaxChain, as a loop of parents would be; one node is
    // the fallback.
    return {1, 1};
}

int32_t itemScript::xValidate() const { return ValidateFootprint(this).first; }
int32_t itemScript::yValidate() const { return ValidateFootprint(this).second; }

// The size to validate with in the present pose. Unlike the footprint it looks only at the item's
// own m_state and does not walk down the stack itself; floor, stacked and combined poses leave the
// answer to GetStackSize.
int32_t itemScript::sizeValidate() const {
    switch (m_state) {
        case itemState::hooked:
        case itemState::hookedFlipped:
        case itemState::holder:
        case itemState::holderFlipped: return m_sizeHook;
        case itemState::standing:
        case itemState::standingFlipped: return m_sizeStanding;
        case itemState::wallRight:
        case itemState::wallLeft: return 1;
        case itemState::bar:
        // A bar takes one less than a rack or hanger: with m_sizeHanger 5 the item counts 4 here
        // and 5 below.
        case itemState::barFlipped: return m_sizeHanger - 1;
        case itemState::rack:
        case itemState::rackFlipped:
        case itemState::hanger:
        case itemState::hangerFlipped: return m_sizeHanger;
        default: return GetStackSize(nullptr);
    }
}

// Answers for a node style the caller asks about, not for the pose the item is in, so a place can
// be measured without changing the item's state. The cases mirror PoseFootprint and have to stay
// in step with it.
static std::pair<int32_t, int32_t> StyleFootprint(const itemScript& it, itemScript::nodeStyle s) {
    using S = itemScript::nodeStyle;
    switch (s) {
        case S::standing: return {it.m_xStanding, it.m_yStanding};
        case S::standingFlipped: return {it.m_yStanding, it.m_xStanding};
        case S::wallRight:
        case S::wallLeft: return {it.m_xWall, it.m_yWall};
        case S::bar: return {1, it.m_barWidth};
        case S::barFlipped: return {it.m_barWidth, 1};
        case S::flat:
        case S::box:
        case S::foreground:
        case S::combined:
        case S::combinedFlipped: {
            // Goes straight to the bottom item and takes its floor footprint, without stopping at
            // a pose on the way as ValidateFootprint does. The pointer is used unchecked, so
            // StackRoot has to return an item.
            const itemScript* bottom = it.StackRoot();
            return {bottom->xWidth(), bottom->yWidth()};
        }
        default: return {1, 1};  // hook, holder, rack and hanger places
    }
}

int32_t itemScript::XValidate(nodeStyle _style) const { return StyleFootprint(*this, _style).first; }
int32_t itemScript::YValidate(nodeStyle _style) const { return StyleFootprint(*this, _style).second; }

// ---- art variant queries ---------------------------------------------------------------------------

static const itemScript::artVariant& EmptyVariant() {
    // One static object, so the reference that art() and artBase() hand out stays valid after they
    // return.
    static const itemScript::artVariant empty;
    return empty;
}

// Never fails: a negative index, or one past the end, yields the empty variant, so callers test
// the fields they read and not the index.
const itemScript::artVariant& itemScript::art() const {
    if (m_currentVariant >= 0 && m_currentVariant < static_cast<int32_t>(m_variants.size()))
        return m_variants[static_cast<size_t>(m_currentVariant)];
    return EmptyVariant();
}

// The first variant whatever the current one is.
const itemScript::artVariant& itemScript::artBase() const {
    return m_variants.empty() ? EmptyVariant() : m_variants.front();
}

// An unset or negative depth counts as 1.
int32_t itemScript::combineDepth() const { return std::max(1, art().combineDepth); }

// A variant's own value goes before the item's. Zero means not set, so a variant cannot override
// the item's size with 0.
int32_t itemScript::stackPixelSize() const {
    if (!m_variants.empty() && art().m_stackPixelSize != 0) return art().m_stackPixelSize;
    return m_stackPixelSize;
}

// Falls through three levels: the variant's stand size, the item's stand size, then the stack
// size. With both stand sizes 0 and a stack size of 12 the answer is 12.
int32_t itemScript::standPixelSize() const {
    if (art().m_standPixelSize != 0) return art().m_standPixelSize;
    if (m_standPixelSize != 0) return m_standPixelSize;
    return stackPixelSize();
}

// Climbs the stack children and reads the count stored on the top item, so each item of a stack
// gets the same answer. The guard ends the climb if the links form a loop.
int32_t itemScript::fullStackCount() const {
    const itemScript* top = this;
    for (int guard = 0; top->m_stackChild && guard < kMaxChain; ++guard) top = top->m_stackChild.get();
    return top->m_stackCount;
}

// ---- sound ids -------------------------------------------------------------------------------------

std::string itemScript::audioID::GetID(std::string& _surface) const {
    // Pairs each surface name with the address of its field, so no string is copied for the
    // lookup. A new surface needs a row here, a suffix in EvaulateSurface and a line in fields.
    const std::pair<const char*, const std::string*> table[] = {{"bed", &m_bed},
                                                                {"benchtop", &m_benchtop},
                                                                {"box", &m_box},
                                                                {"carpet", &m_carpet},
                                                                {"ceramic", &m_ceramic},
                                                                {"glass", &m_glass},
                                                                {"linoleum", &m_linoleum},
                                                                {"plastic", &m_plastic},
                                                                {"shelf", &m_shelf},
                                                                {"sink", &m_sink},
                                                                {"stove", &m_stove},
                                                                {"tile", &m_tile},
                                                                {"woodfloor", &m_woodfloor},
                                                                {"stacked", &m_stacked},
                                                                {"hang", &m_hang}};
    // Stays empty for a surface name outside the table; EvaulateSurface then returns it empty and
    // leaves _surface alone.
    std::string id;
    for (auto& [name, field] : table)
        if (_surface == name) {
            id = *field;
            break;
        }
    // The id found may name another surface by its suffix, in which case _surface changes for the
    // caller too: "shelf" with m_shelf "cup_glass" returns "cup" and sets _surface to "glass".
    return EvaulateSurface(id, _surface);
}

namespace {
// The length of the UTF-8 white-space character at p (Unicode's White_Space set), 0 for none.
size_t WhiteSpaceAt(const std::string& s, size_t p) {
    // Reads beyond the end give 0 instead of touching memory outside the string.
    const auto b = [&](size_t i) { return p + i < s.size() ? static_cast<unsigned char>(s[p + i]) : 0u; };
    const unsigned c = b(0);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (c == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // U+0085, U+00A0
    if (c == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // U+1680
    if (c == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
        return 3;                                             // U+2000-200A, 2028, 2029, 202F
    if (c == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Trims white space at both ends, Unicode spaces included: ids come from editor text fields.
std::string TrimWhiteSpace(const std::string& s) {
    size_t first = 0;
    while (first < s.size())
        if (const size_t n = WhiteSpaceAt(s, first)) first += n;
        else
            break;
    size_t last = s.size();
    // Going backwards, the start of the last character is unknown, so lengths 1 to 3 are tried
    // until one matches exactly. For U+2003, bytes E2 80 83, the tries at 83 and 80 83 fail and
    // the third removes all three bytes. The bound on n keeps the search from crossing first.
    for (bool trimmed = true; trimmed && last > first;) {
        trimmed = false;
        for (size_t n = 1; n <= 3 && n <= last - first; ++n)
            if (WhiteSpaceAt(s, last - n) == n) {
                last -= n;
                trimmed = true;
                break;
            }
    }
    // A string of nothing but spaces ends with first equal to last and gives an empty result.
    return s.substr(first, last - first);
}
}  // namespace

// Splits a surface suffix off an id. On a match it overwrites _surface and returns the trimmed
// rest; otherwise it returns the id as it came, untrimmed, and keeps _surface.
std::string itemScript::audioID::EvaulateSurface(const std::string& _id, std::string& _surface) {
    static const char* const kSuffixes[] = {"_bed",   "_benchtop", "_box",       "_carpet",  "_ceramic",
                                            "_glass", "_linoleum", "_plastic",   "_shelf",   "_sink",
                                            "_stove", "_tile",     "_woodfloor", "_stacked", "_hang"};
    // Each suffix has a single underscore, at its front, so no more than one can end an id and the
    // order of the table does not matter.
    for (const char* s : kSuffixes) {
        const std::string suffix = s;
        if (_id.size() < suffix.size() || _id.compare(_id.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        _surface = suffix.substr(1);
        std::string out = _id;
        // Removes the suffix wherever it occurs, not just at the end: "cup_box_big_box" becomes
        // "cup_big".
        for (size_t p = out.find(suffix); p != std::string::npos; p = out.find(suffix, p)) out.erase(p, suffix.size());
        return TrimWhiteSpace(out);
    }
    return _id;
}

// _surface goes in as the surface the item lands on and may come out changed. An item without its
// own ids takes the same path through a default audioID.
std::string itemScript::GetAudioID(std::string& _surface) const {
    return m_audioID ? m_audioID->GetID(_surface) : audioID{}.GetID(_surface);
}

std::string itemScript::GetAudioSweetener() const { return m_audioID ? m_audioID->m_sweetener : std::string(); }

std::string itemScript::GetAudioTurn(const std::string& _turn) const {
    return m_audioTurnOverride.empty() ? _turn : m_audioTurnOverride;
}

// Picks the surface name by priority: the stacking parent, then a hanging pose, then the node
// beneath. The fixed names "stacked" and "hang" are keys of the table in GetID.
std::string itemScript::Surface(zoneScript* _zone) const {
    if (const itemScript* parent = m_stackParent.get())
        return parent->m_audioStackSurfaceOverride.empty() ? "stacked" : parent->m_audioStackSurfaceOverride;
    switch (m_state) {
        case itemState::hooked:
        case itemState::hookedFlipped:
        case itemState::wallRight:
        case itemState::wallLeft:
        case itemState::holder:
        case itemState::holderFlipped:
        case itemState::bar:
        case itemState::barFlipped: return "hang";
        // Rack and hanger poses are not in the list above, so they take the node's surface like
        // floor poses.
        default: break;
    }
    // Without a zone the name is empty, which matches no row in GetID.
    return _zone ? _zone->GetSurfaceName(Node()) : std::string();
}

// ---- editor fields ----------------------------------------------------------------------------------

void itemScript::audioID::fields(engine::Fields& f) {
    f("m_bed", m_bed);
    f("m_benchtop", m_benchtop);
    f("m_box", m_box);
    f("m_carpet", m_carpet);
    f("m_ceramic", m_ceramic);
    f("m_glass", m_glass);
    f("m_linoleum", m_linoleum);
    f("m_plastic", m_plastic);
    f("m_shelf", m_shelf);
    f("m_sink", m_sink);
    f("m_stove", m_stove);
    f("m_tile", m_tile);
    f("m_woodfloor", m_woodfloor);
    f("m_stacked", m_stacked);
    f("m_hang", m_hang);
    f("m_sweetener", m_sweetener);
}

void itemScript::pinPositions::fields(engine::Fields& f) {
    f("xPixel", xPixel);
    f("yPixel", yPixel);
}

// The editor-set fields of an item template; run-time state is not listed.
void itemScript::fields(engine::Fields& f) {
    f("m_oldNames", m_oldNames);
    if (f.reading()) {
        // The ids are optional: the object is created only when the data has the key, so an item
        // without them keeps m_audioID empty. One that already exists is still read.
        if (f.node().is_object() && f.node().contains("m_audioID")) m_audioID.emplace();
        if (m_audioID) f("m_audioID", *m_audioID);
        else if (auto* seen = f.context().seen)
            seen->emplace_back("m_audioID");
    } else if (m_audioID) {
        // Written only when present, so an item without ids reads back without them.
        f("m_audioID", *m_audioID);
    }
    f("m_audioTurnOverride", m_audioTurnOverride);
    f("m_audioStackSurfaceOverride", m_audioStackSurfaceOverride);
    f("m_touchShader", m_touchShader);
    // These are bit sets, so the data may list several names: two flags with bits 1 and 4 give 5.
    // A list replaces the old value as a whole, and unknown names in it are reported and skipped.
    FlagField(f, "m_zonesKitchen", m_zonesKitchen);
    FlagField(f, "m_zonesBedroom", m_zonesBedroom);
    FlagField(f, "m_zonesBathroom", m_zonesBathroom);
    FlagField(f, "m_zonesLivingRoom", m_zonesLivingRoom);
    FlagField(f, "m_zonesDiningRoom", m_zonesDiningRoom);
    FlagField(f, "m_zonesOffice", m_zonesOffice);
    FlagField(f, "m_zonesNursery", m_zonesNursery);
    FlagField(f, "m_zonesWall", m_zonesWall);
    f("m_stackID", m_stackID);
    FlagField(f, "m_stackAllowed", m_stackAllowed);
    f("m_combineType", m_combineType);
    f("m_stackStateMatch", m_stackStateMatch);
    f("m_stackAllowLarger", m_stackAllowLarger);
    f("m_stackOneOnly", m_stackOneOnly);
    f("m_stackShadow", m_stackShadow);
    f("m_stackInheritValid", m_stackInheritValid);
    f("m_stackOffsets", m_stackOffsets);
    f("m_usesWall", m_usesWall);
    f("m_usesHook", m_usesHook);
    f("m_usesHanger", m_usesHanger);
    f("m_usesStanding", m_usesStanding);
    f("m_usesBar", m_usesBar);
    f("m_usesRack", m_usesRack);
    f("m_usesHolder", m_usesHolder);
    f("m_usesCombine", m_usesCombine);
    f("m_flipType", m_flipType);
    f("m_rotateType", m_rotateType);
    f("m_stackPixelSize", m_stackPixelSize);
    f("m_standPixelSize", m_standPixelSize);
    f("m_hangerType", m_hangerType);
    f("m_xWidth", m_xWidth);
    f("m_yWidth", m_yWidth);
    f("m_size", m_size);
    f("m_xStanding", m_xStanding);
    f("m_yStanding", m_yStanding);
    f("m_sizeStanding", m_sizeStanding);
    f("m_xWall", m_xWall);
    f("m_yWall", m_yWall);
    f("m_barWidth", m_barWidth);
    f("m_sizeHanger", m_sizeHanger);
    f("m_sizeHook", m_sizeHook);
    f("m_sizeCombine", m_sizeCombine);
    f("m_boxOffset", m_boxOffset);
    f("m_state", m_state);
    // Sets which way round xWidth and yWidth report the widths, so it matters even when m_state is
    // not a floor pose.
    f("m_lastFlatState", m_lastFlatState);
    f("m_artPivot", m_artPivot);
    fieldsArt(f);
    f("m_noSplit", m_noSplit);
    f("m_variants", m_variants);
    // Stored without a range check; art() and VariantString handle an index that does not fit
    // m_variants.
    f("m_currentVariant", m_currentVariant);
    f("m_pinPositions", m_pinPositions);
    f("m_attachments", m_attachments);
    f("m_eletrical", m_eletrical);
    f("m_plant", m_plant);
    f("m_magnet", m_magnet);
    f("m_heavy", m_heavy);
    f("alphaSpeed", alphaSpeed);
}
