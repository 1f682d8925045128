// The host configuration as the language code reads it.
#include "lang/LangCommon.h"

#include "settings/StagehandINI.h"

namespace {

// Copies the five code-page fields one by one, so it works for the client and the server
// configuration types alike as long as each has members with these names.
template <class Config>
TCodePageSettings codePagesOf(const Config& config)
{
    TCodePageSettings settings;
    settings.SystemCodePage = config.SystemCodePage;
    settings.UICodePage = config.UICodePage;
    settings.DBCodePage = config.DBCodePage;
    settings.UIConvertMode = config.UIConvertMode;
    settings.DBConvertMode = config.DBConvertMode;
    return settings;
}

}  // namespace

TLangHost LangHostFor(TDesignType designType)
{
    // Only dtServer reads the server configuration and its ServerPath; any other value, dtClient
    // included, reads the client configuration and its ClientPath.
    if (designType == dtServer) {
        const TStagehandIniS config = TStagehandIniS::Current();
        return {config.ServerPath, config.UICodePage};
    }
    const TStagehandIniC config = TStagehandIniC::Current();
    return {config.ClientPath, config.UICodePage};
}

TCodePageSettings CodePageSettingsFor(TDesignType designType)
{
    if (designType == dtServer) return codePagesOf(TStagehandIniS::Current());
    return codePagesOf(TStagehandIniC::Current());
}
