/*
 * Both overloads of run() drive the session frame by frame in the same order: the script player or
 * the bot acts first, then the session steps. Once that driver is done or the game asks to quit,
 * the extra frames run, and the state line comes last so that it describes the final frame.
 */
#include "app/HeadlessRunner.h"

#include <ostream>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/ScriptPlayer.h"
#include "app/StateDump.h"
#include "content/Session.h"
#include "platform/Engine.h"

namespace lh {

HeadlessRunner::HeadlessRunner(GameSession& session, std::ostream& out, std::ostream& err)
    : m_session(session), m_out(out), m_err(err) {}

int HeadlessRunner::run(const Script* script, std::optional<long long> frames, bool stateJson) {
    Engine& engine = m_session.engine();
    if (script) {
        ScriptPlayer player(*script, m_out);
        while (!m_session.quitRequested() && player.beforeFrame(engine)) m_session.step();
        // A failed script ends the run here, before the extra frames and the state line.
        if (player.failed()) {
            m_err << player.error() << '\n';
            return exitcode::kScriptRun;
        }
    }
    const long long extra = frames.value_or(script ? 0 : 1);
    for (long long i = 0; i < extra && !m_session.quitRequested(); ++i) m_session.step();
    if (stateJson) m_out << StateDump::line(engine) << '\n' << std::flush;
    return exitcode::kOk;
}

int HeadlessRunner::run(Autoplay& bot, std::optional<long long> frames, bool stateJson) {
    Engine& engine = m_session.engine();
    while (!m_session.quitRequested() && bot.beforeFrame(engine)) m_session.step();
    bot.printSummary();
    for (const std::string& fault : bot.faults()) m_err << "lanehound: autoplay: " << fault << '\n';
    const long long extra = frames.value_or(0);
    for (long long i = 0; i < extra && !m_session.quitRequested(); ++i) m_session.step();
    if (stateJson) m_out << StateDump::line(engine) << '\n' << std::flush;
    // Faults change only the exit code: the extra frames and the state line have already been
    // produced.
    return bot.faults().empty() ? exitcode::kOk : exitcode::kAutoplayFault;
}

}  // namespace lh
