#!/usr/bin/env bash
# Creates the runtime folder the programs run in, when it is missing:
#   registry.ini            machine settings and the registered automation classes
#   client/StagehandC.ini   the shell's client configuration
#   client/Language         the GB/Big5 conversion table
#   client/MultiLanguage/   the language packages
#   server/StagehandS.ini   the application server's configuration
#   server/SrvIS01S.db      the embedded database with the demo data
# Usage: setup-runtime.sh RUNTIME_DIR BIN_DIR [--codepage 936|950|437] [--server ADDRESS] [--server-port PORT]
set -euo pipefail
runtime=$1; bin=$2; shift 2
codepage=936
server=127.0.0.1
server_port=${QX_PORT:-2110}
while [ $# -gt 0 ]; do
  case "$1" in
    --codepage) codepage=$2; shift 2 ;;
    --server) server=$2; shift 2 ;;
    --server-port) server_port=$2; shift 2 ;;
    *) echo "setup-runtime: unknown option $1" >&2; exit 2 ;;
  esac
done
case "$codepage" in
  936|950|437) ;;
  *) echo "Code page $codepage is not supported: use 936 (Simplified Chinese), 950 (Traditional Chinese) or 437 (English)." >&2
     exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$runtime/client/Log" "$runtime/server"

cat > "$runtime/registry.ini" <<INI
[HKEY_LOCAL_MACHINE\\Software\\QRX\\Stagehand]
ClientPath=$runtime/client/
ServerPath=$runtime/server/
ProfileType=0
UseKBIG5=0

[HKEY_CLASSES_ROOT\\SrvIS01S.Class1]
Library=$bin/libsrvis01s_core.so
Factory=CreateSrvIS01S
INI
for entry in OstrelWorkCenter.Manager:CreateWorkCenter OstrelWorkCenter.Validator:CreateValidator \
             OstrelWorkCenter.Counter:CreateCounter PickWinS.Class1:CreateLookupWindow \
             CodePadC.Class1:CreateCodePad AnnexC.Class1:CreateAnnex DocVaultC.DVClass1:CreateDocVault \
             Excel.Application:CreateExcelApplication; do
  printf '\n[HKEY_CLASSES_ROOT\\%s]\nLibrary=%s/libqxsuite.so\nFactory=%s\n' "${entry%%:*}" "$bin" "${entry##*:}" \
    >> "$runtime/registry.ini"
done

# The client configuration is rewritten on every run so that the options of
# run.sh (code page, server address) take effect.
cat > "$runtime/client/StagehandC.ini" <<INI
[Server Information]
ComputerName=$server
ServerPort=$server_port

[CodePage]
UICodePage=$codepage
DBCodePage=936

[Client Components]
LangType=$( [ "$codepage" = 950 ] && echo CHT || { [ "$codepage" = 437 ] && echo ENG || echo CHS; } )
INI

[ -f "$runtime/server/StagehandS.ini" ] || cat > "$runtime/server/StagehandS.ini" <<INI
[DBE Setting]
MainDBType=SQLITE
MainDBName=SrvIS01S.db
INI

[ -f "$bin/Language" ] && cp -f "$bin/Language" "$runtime/client/Language"
# The language packages are refreshed on every run so that edits to them
# show at the next start.
if [ -d "$root/resources/lang/MultiLanguage" ]; then
  rm -rf "$runtime/client/MultiLanguage"
  cp -r "$root/resources/lang/MultiLanguage" "$runtime/client/MultiLanguage"
fi

# The demo database is made where this script's own configuration puts it;
# a database that the configuration was changed to name is the user's to
# create (the server says so when it is missing).
configured_db=$(sed -n 's/^[[:space:]]*MainDBName[[:space:]]*=[[:space:]]*//p' "$runtime/server/StagehandS.ini" | tr -d '\r' | head -n 1)
if [ "${configured_db:-SrvIS01S.db}" = SrvIS01S.db ] && [ ! -f "$runtime/server/SrvIS01S.db" ]; then
  QX_REGISTRY="$runtime/registry.ini" "$bin/srvis01s-admin" init --create --demo --config "$runtime/server/StagehandS.ini"
fi
