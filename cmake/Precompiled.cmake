# Precompiled headers. Parsing the Qt and standard headers is most of a
# compile here, so each flavour is compiled once by a small donor target and
# reused by every target of the same compile flags:
#   CORE / WIDGETS             shared libraries (default visibility)
#   AREA_CORE / AREA_WIDGETS   the module's areas (hidden visibility)
#   PROGRAM                    programs and test programs
set(QX_PCH_CORE <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QRegularExpression> <QString>
    <QStringList> <QVariant> <algorithm> <functional> <map> <memory> <optional> <stdexcept> <vector>)
set(QX_PCH_WIDGETS ${QX_PCH_CORE} <QApplication> <QComboBox> <QHeaderView> <QKeyEvent> <QLabel>
    <QLineEdit> <QPainter> <QWidget>)

function(qx_pch_donor flavour headers links)
  set(donor qx_pch_${flavour})
  add_library(${donor} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/donor.cpp)
  target_link_libraries(${donor} PRIVATE ${links})
  target_precompile_headers(${donor} PRIVATE ${headers})
  if(flavour MATCHES "^area_")
    set_target_properties(${donor} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  elseif(flavour STREQUAL "program")
    set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  endif()
endfunction()

if(QX_PRECOMPILED_HEADERS)
  qx_pch_donor(core "${QX_PCH_CORE}" Qt6::Core)
  qx_pch_donor(widgets "${QX_PCH_WIDGETS}" Qt6::Widgets)
  qx_pch_donor(area_core "${QX_PCH_CORE}" Qt6::Core)
  qx_pch_donor(area_widgets "${QX_PCH_WIDGETS}" Qt6::Widgets)
  qx_pch_donor(program "${QX_PCH_WIDGETS};<gtest/gtest.h>" "Qt6::Widgets;GTest::gtest")
endif()

function(qx_precompiled_headers target flavour)
  if(QX_PRECOMPILED_HEADERS)
    string(TOLOWER ${flavour} flavour)
    target_precompile_headers(${target} REUSE_FROM qx_pch_${flavour})
  endif()
endfunction()
