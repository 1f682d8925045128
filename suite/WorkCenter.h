#pragma once
// The work centre ("OstrelWorkCenter.Manager"): the host's object that the
// screens reach by automation.
//
//   DependencyVersion         8000
//   Connect([user, company, companyDatabase, password])
//                             takes the login for the services (all optional:
//                             without one the services have none until a
//                             screen's request brings it) and makes this work
//                             centre the one standalone objects use
//   Com_Validator, Com_F2Window, Com_Counter
//                             the service objects, one of each per work centre
//   GetMessage(type, id)      a numbered message in the interface language
//                             (UICodePage of the client configuration)
//   ExecWork(request, param, startArray, …) → 0, or a negative code
//                             request = [user, company, program, window];
//                             starts the program's module under a new shell
//   CallHelp([book, topic])   opens the help page of a topic, else an index;
//                             false when there is no help
//   VersionType, ProductID    integer properties passed on to the services

#include "suite/MessageTable.h"
#include "suite/ModuleLauncher.h"
#include "suite/SuiteSession.h"

#include "platform/core/Dispatch.h"

namespace qx::suite {

inline constexpr int kDependencyVersion = 8000;

class WorkCenter : public DispatchObject {
public:
    // Without a session, one with the installation's client settings.
    explicit WorkCenter(std::shared_ptr<SuiteSession> session = nullptr);

    std::shared_ptr<SuiteSession> session() const { return m_session; }
    // The session of a work centre held in a variant; null for anything else.
    static std::shared_ptr<SuiteSession> sessionOf(const Variant& workCenter);
    void setLauncher(ModuleLauncher launcher) { m_launcher = std::move(launcher); }

private:
    Variant connect(const VariantList& args);
    Variant service(DispatchPtr& slot, const std::function<DispatchPtr()>& make);
    Variant execWork(const VariantList& args);
    Variant callHelp(const Variant& request);

    std::shared_ptr<SuiteSession> m_session;
    MessageTable m_messages;
    ModuleLauncher m_launcher;
    DispatchPtr m_validator;
    DispatchPtr m_lookup;
    DispatchPtr m_counter;
    int m_versionType = 1;
    int m_productId = 3;
};

}  // namespace qx::suite
