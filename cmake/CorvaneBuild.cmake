# How Corvane is compiled and linked quickly on a small machine: line tables
# instead of full debug information, the Qt headers precompiled once and shared
# by every target, and a fast linker. Each is a switch, on by default.

# Line tables only (-g1): a backtrace still names functions, files and lines,
# and a build with them takes about a quarter less time and links far less.
# -DCORVANE_FULL_DEBUG_INFO=ON gives a debugger its variables and types back.
option(CORVANE_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT CORVANE_FULL_DEBUG_INFO)
  add_compile_options($<$<AND:$<CONFIG:RelWithDebInfo>,$<COMPILE_LANGUAGE:CXX>>:-g1>)
endif()

# lld, or else gold (part of binutils, so on every machine with g++), links
# the test programs in a fraction of the default linker's time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld CORVANE_HAVE_LLD)
check_linker_flag(CXX -fuse-ld=gold CORVANE_HAVE_GOLD)
if(CORVANE_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
elseif(CORVANE_HAVE_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

# Precompiled headers. Parsing the Qt headers is most of the work of compiling
# a source file here, so they are compiled three times only: once for the
# widget-free libraries and tools (core), once for everything with windows
# (widgets) and once for the test programs (tests: widgets and Qt Test). Every
# other target reuses one of them. A header becomes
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
set(CORVANE_PCH_TESTS ${CORVANE_PCH_WIDGETS} <QtTest>)

# The test programs' own code compiles without optimisation: most of a test's
# compile time is the optimiser going over the expanded QCOMPARE and QVERIFY
# of long test functions, and what a test checks, the libraries, is built
# as the program has it. (Benchmarks are not tests: they keep the optimiser.)
set(CORVANE_TEST_OPTIMISATION -O0)

# No test locates its data through QFINDTESTDATA, and the two paths Qt Test
# defines for it differ from folder to folder, which would keep every test
# folder from sharing one precompiled header.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

if(CORVANE_PCH)
  # ccache caches a compilation that uses a precompiled header only when told
  # that the header's macros and time stamps may be taken as they are.
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
    set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  foreach(kind core widgets tests)
    add_library(corvane_pch_${kind} OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
    set_target_properties(corvane_pch_${kind} PROPERTIES AUTOMOC OFF)
    string(TOUPPER ${kind} upper)
    target_precompile_headers(corvane_pch_${kind} PRIVATE ${CORVANE_PCH_${upper}})
    target_compile_options(corvane_pch_${kind} PRIVATE -Winvalid-pch)
  endforeach()
  target_link_libraries(corvane_pch_core PRIVATE Qt6::Core)
  target_link_libraries(corvane_pch_widgets PRIVATE Qt6::Widgets)
  target_link_libraries(corvane_pch_tests PRIVATE Qt6::Widgets Qt6::Test)
  target_compile_options(corvane_pch_tests PRIVATE ${CORVANE_TEST_OPTIMISATION})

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
    elseif(link STREQUAL "Qt6::Test")
      list(APPEND seen Test Core)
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

# Qt's meta-object compiler for a target's own files. AUTOMOC gives moc every
# include folder of the target, and moc then reads Qt's headers again for each
# file it looks at: most of a minute of a fresh build. A class's meta-object
# needs none of them, so moc runs here on the file alone: on each source that
# includes its own .moc, and on each header of the target (listed, or beside
# one of its sources) that declares a meta-object, whose outputs are compiled
# together in one file. The commands belong to a target of this folder that the
# target waits for, since a command's rule lives in the folder that adds it.
function(_corvane_moc target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(bin ${target} BINARY_DIR)
  set(folder ${bin}/${target}_moc)
  set(headers)
  set(outputs)
  foreach(source ${sources})
    if(IS_ABSOLUTE ${source})
      set(path ${source})
    else()
      set(path ${dir}/${source})
    endif()
    if(path MATCHES "\\.h$")
      list(APPEND headers ${path})
    elseif(path MATCHES "\\.cpp$" AND EXISTS ${path})
      string(REGEX REPLACE "\\.cpp$" ".h" beside ${path})
      list(APPEND headers ${beside})
      get_filename_component(base ${path} NAME_WE)
      file(STRINGS ${path} own_moc REGEX "^#include \"${base}\\.moc\"")
      if(own_moc)
        add_custom_command(OUTPUT ${folder}/${base}.moc
          COMMAND Qt6::moc ${path} -o ${folder}/${base}.moc
          DEPENDS ${path} Qt6::moc
          COMMENT "moc ${base}.cpp" VERBATIM)
        list(APPEND outputs ${folder}/${base}.moc)
        # The source includes it: compiled again when it changes.
        set_source_files_properties(${path} TARGET_DIRECTORY ${target}
          PROPERTIES OBJECT_DEPENDS ${folder}/${base}.moc)
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES headers)
  set(compiled)
  foreach(header ${headers})
    if(NOT EXISTS ${header})
      continue()
    endif()
    file(STRINGS ${header} meta REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
    if(meta)
      get_filename_component(base ${header} NAME_WE)
      add_custom_command(OUTPUT ${folder}/moc_${base}.cpp
        COMMAND Qt6::moc ${header} -o ${folder}/moc_${base}.cpp
        DEPENDS ${header} Qt6::moc
        COMMENT "moc ${base}.h" VERBATIM)
      list(APPEND outputs ${folder}/moc_${base}.cpp)
      string(APPEND compiled "#include \"moc_${base}.cpp\"\n")
    endif()
  endforeach()
  if(NOT outputs)
    return()
  endif()
  add_custom_target(${target}_moc DEPENDS ${outputs})
  add_dependencies(${target} ${target}_moc)
  target_include_directories(${target} PRIVATE ${folder})
  if(compiled)
    file(CONFIGURE OUTPUT ${folder}/mocs.cpp CONTENT "${compiled}")
    target_sources(${target} PRIVATE ${folder}/mocs.cpp)
    set_source_files_properties(${folder}/mocs.cpp TARGET_DIRECTORY ${target}
      PROPERTIES OBJECT_DEPENDS "${outputs}")
  endif()
endfunction()

# corvane_finish_targets(): called once at the end of the top folder, so every
# library, program and test, those added later included, compiles with the
# precompiled header that fits it: tests for a test program (a target of the
# tests folder that compiles against Qt Test), widgets for a target that
# compiles against Qt Widgets (itself or through a library it links), core for
# any other Qt one. Test programs compile without optimisation.
function(corvane_finish_targets)
  _corvane_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^corvane_pch_")
      continue()
    endif()
    _corvane_moc(${target})
    set(modules)
    _corvane_qt_modules(${target} modules)
    get_target_property(dir ${target} SOURCE_DIR)
    if(Test IN_LIST modules AND Widgets IN_LIST modules
       AND dir MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
      set(kind tests)
      target_compile_options(${target} PRIVATE ${CORVANE_TEST_OPTIMISATION})
    elseif(Widgets IN_LIST modules)
      set(kind widgets)
    elseif(Core IN_LIST modules)
      set(kind core)
    else()
      continue()
    endif()
    if(NOT CORVANE_PCH)
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM corvane_pch_${kind})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endforeach()
endfunction()
