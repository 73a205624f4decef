# How Corvane is compiled and linked quickly on a small machine: line tables
# instead of full debug information, the Qt headers precompiled once and shared
# by every target, and the gold linker. Each is a switch, on by default.

# Line tables only (-g1): a backtrace still names functions, files and lines,
# and a build with them takes about a quarter less time and links far less.
# -DCORVANE_FULL_DEBUG_INFO=ON gives a debugger its variables and types back.
option(CORVANE_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT CORVANE_FULL_DEBUG_INFO)
  add_compile_options($<$<AND:$<CONFIG:RelWithDebInfo>,$<COMPILE_LANGUAGE:CXX>>:-g1>)
endif()

# gold links the test programs in about half the time of the default linker;
# it comes with binutils, so every machine with g++ has it.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold CORVANE_HAVE_GOLD)
if(CORVANE_HAVE_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

# Precompiled headers. Parsing the Qt headers is most of the work of compiling
# a source file here, so they are compiled twice only: once for the widget-free
# libraries and tools (core) and once for everything with windows and for the
# tests (widgets). Every other target reuses one of the two. A header becomes
# usable only when the macros it tests are defined alike, which the Qt module
# macros (QT_SQL_LIB, QT_TESTLIB_LIB, ...) are not tested by these headers;
# -Winvalid-pch turns a header that cannot be used into a warning.
option(CORVANE_PCH "Precompile the Qt and standard headers" ON)

set(CORVANE_PCH_CORE
  <algorithm> <functional> <map> <memory> <optional> <set> <string> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo>
  <QHash> <QList> <QLocale> <QMap> <QObject> <QPointer> <QProcess>
  <QRegularExpression> <QSet> <QSettings> <QString> <QStringList> <QTemporaryDir>
  <QTimer> <QUrl> <QVariant> <QVector>)
set(CORVANE_PCH_WIDGETS ${CORVANE_PCH_CORE}
  <QFont> <QFontMetrics> <QImage> <QKeyEvent> <QMouseEvent> <QPainter> <QPixmap>
  <QShowEvent> <QAction> <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QDialog>
  <QHBoxLayout> <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QMenuBar> <QMessageBox>
  <QPushButton> <QRadioButton> <QTabWidget> <QTableView> <QTableWidget> <QVBoxLayout>
  <QWidget>)

if(CORVANE_PCH)
  # ccache caches a compilation that uses a precompiled header only when told
  # that the header's macros and time stamps may be taken as they are.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
    set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  foreach(kind core widgets)
    add_library(corvane_pch_${kind} OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
    set_target_properties(corvane_pch_${kind} PROPERTIES AUTOMOC OFF)
    string(TOUPPER ${kind} upper)
    target_precompile_headers(corvane_pch_${kind} PRIVATE ${CORVANE_PCH_${upper}})
    target_compile_options(corvane_pch_${kind} PRIVATE -Winvalid-pch)
  endforeach()
  target_link_libraries(corvane_pch_core PRIVATE Qt6::Core)
  target_link_libraries(corvane_pch_widgets PRIVATE Qt6::Widgets)

endif()

# The Qt modules a target compiles against, through every library it links.
function(_corvane_qt_modules target out)
  set(seen ${${out}})
  get_target_property(type ${target} TYPE)
  set(links)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    if(property STREQUAL LINK_LIBRARIES AND type STREQUAL INTERFACE_LIBRARY)
      continue()
    endif()
    get_target_property(more ${target} ${property})
    if(more)
      list(APPEND links ${more})
    endif()
  endforeach()
  foreach(link ${links})
    if(link MATCHES "^Qt6::(Widgets|PrintSupport)$")
      list(APPEND seen Widgets)
    elseif(link MATCHES "^Qt6::")
      list(APPEND seen Core)
    elseif(link MATCHES "^corvane_" AND TARGET ${link} AND NOT link IN_LIST seen)
      list(APPEND seen ${link})
      _corvane_qt_modules(${link} seen)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES seen)
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_corvane_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _corvane_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# corvane_precompile_all(): called once at the end of the top folder, so every
# library, program and test compiles with the precompiled header that fits it,
# those added later included: widgets for a target that compiles against Qt
# Widgets (itself or through a library it links), core for any other Qt one.
function(corvane_precompile_all)
  if(NOT CORVANE_PCH)
    return()
  endif()
  _corvane_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^corvane_pch_")
      continue()
    endif()
    set(modules)
    _corvane_qt_modules(${target} modules)
    if(Widgets IN_LIST modules)
      set(kind widgets)
    elseif(Core IN_LIST modules)
      set(kind core)
    else()
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM corvane_pch_${kind})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endforeach()
endfunction()
