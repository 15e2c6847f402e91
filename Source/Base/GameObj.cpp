// Reference counting, the object registry, watchers, deferred deletion and the leak report.
#include "Base/GameObj.h"

#include "Base/Assert.h"
#include "Base/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace {

std::unordered_map<uint32_t, GameObj*> MakeRegistry() {
    std::unordered_map<uint32_t, GameObj*> registry(8);
    registry.max_load_factor(1.0f);
    return registry;
}

int32_t s_gameObjsAllocatedCnt = 0;

// typeid on a reference to a polymorphic object yields its most derived type. The demangled text
// is heap memory owned by the caller, hence the free; on failure the mangled name is used.
std::string ClassName(const GameObj& obj) {
    const char* mangled = typeid(obj).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    return name;
}

} // namespace

std::unordered_map<uint32_t, GameObj*> g_gameObjRegistry = MakeRegistry();
std::list<GameObj*> g_flaggedGameObjs;
uint32_t g_nextGameObjId = 0;

// ---- RefCounted ------------------------------------------------------------------------

RefCounted::~RefCounted() {
    QASSERT(m_ref <= 0);
}

void RefCounted::Release() {
    delete this;
}

void RefCounted::DropRef() {
    --m_ref;
    // Release may delete this object, so nothing may touch a member after it.
    if (m_ref < 1)
        Release();
}

// ---- GameObj ---------------------------------------------------------------------------

GameObj::GameObj() : m_id(++g_nextGameObjId) {
    ++s_gameObjsAllocatedCnt;
    // This first reference is the one DeleteFlagged drops. A Smart adds its own: the count goes 1,
    // 2, back to 1 in DeleteFlagged, and reaches 0 when the Smart lets go.
    m_ref = 1;
    g_gameObjRegistry[m_id] = this;
}

GameObj::~GameObj() {
    // A negated string literal is false, so the assertion fails whenever it is reached and logs
    // the literal as its message.
    if (!m_destroyed)
        QASSERT(!"Deleted without Flagging of Deletion");
    --s_gameObjsAllocatedCnt;
    g_gameObjRegistry.erase(m_id);
    delete m_watchers;
}

void GameObj::FlagForDeletion() {
    if (m_destroyed)
        QASSERT(!"Already Flagged for deletion");
    // Set before the watchers run, so they already see IsDestroyed as true.
    m_destroyed = 1;
    g_flaggedGameObjs.push_back(this);
    if (!m_watchers)
        return;
    // Walks the live vector, so a callback must not add or remove watchers of this object.
    for (GameObj* watcher : *m_watchers)
        watcher->OnWatchedObjectDestroyed(this);
    delete m_watchers;
    m_watchers = nullptr;
}

void GameObj::AddWatcher(GameObj* watcher) {
    if (!m_watchers)
        m_watchers = new std::vector<GameObj*>();
    m_watchers->push_back(watcher);
}

void GameObj::RemoveWatcher(GameObj* watcher) {
    if (!m_watchers)
        return;
    std::vector<GameObj*>& w = *m_watchers;
    // Runs backwards so an erase shifts only entries already checked: removing A from {A, B, A}
    // erases index 2, then index 0, leaving {B}.
    for (size_t i = w.size(); i-- > 0;) {
        if (w[i] == watcher)
            w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GameObj::DeleteFlagged() {
    while (!g_flaggedGameObjs.empty()) {
        GameObj* gameObj = g_flaggedGameObjs.back();
        // Unlinked before the release, because a destructor run by DropRef may flag further
        // objects onto this list; the loop then takes those too.
        g_flaggedGameObjs.pop_back();
        QASSERT(gameObj->IsDestroyed());
        gameObj->DropRef();
    }
}

bool GameObj::ReportLeaks() {
    if (s_gameObjsAllocatedCnt == 0)
        return true;
    Log("%d Game objects leaked", s_gameObjsAllocatedCnt);
    for (const auto& entry : g_gameObjRegistry) {
        const GameObj* obj = entry.second;
        Log("This object's memory was not release:");
        Log("IsDestroyed: %d", obj->m_destroyed);
        Log("Ref count:   %d", obj->m_ref);
        Log("Type:        %s", ClassName(*obj).c_str());
        Log("Description: %s", obj->GetDescription().c_str());
    }
    // Only the registry is emptied. The count stays, so ResetIds would still assert afterwards.
    g_gameObjRegistry.clear();
    QASSERT(!"Game objects leaked");
    return false;
}

void GameObj::ResetIds() {
    // With an object still alive, a restarted id could repeat its id and overwrite its registry
    // entry.
    QASSERT(s_gameObjsAllocatedCnt == 0);
    g_nextGameObjId = 0;
}

GameObj* GameObj::Find(uint32_t id) {
    // Flagged objects stay findable until their destructor runs, so callers that need a usable one
    // must also test IsDestroyed.
    auto it = g_gameObjRegistry.find(id);
    return it == g_gameObjRegistry.end() ? nullptr : it->second;
}

int32_t GameObj::GetLiveCount() {
    return s_gameObjsAllocatedCnt;
}

void GameObj::ResetForTests() {
    g_gameObjRegistry.clear();
    g_flaggedGameObjs.clear();
    s_gameObjsAllocatedCnt = 0;
    g_nextGameObjId = 0;
}
