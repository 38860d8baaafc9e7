# Imported targets for wxWidgets, taken from wx-config:
#   wx::base - wxBase only, compiled with wxUSE_GUI=0, so a GUI header or a GUI
#              symbol in a lower layer fails the build instead of creeping in;
#   wx::net  - wxBase and wxNet (sockets), still without GUI;
#   wx::gui  - the whole toolkit for the program and the chart.
# A lower-layer library links wx::base or wx::net PRIVATE, so its wxUSE_GUI=0
# does not reach the GUI code that links it; its tests link the same target.
find_program(WX_CONFIG wx-config REQUIRED)

function(isovane_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs}
                  OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs}
                  OUTPUT_VARIABLE lflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(lflags UNIX_COMMAND "${lflags}")
  set(incs "")
  set(defs "")
  set(opts "")
  foreach(f IN LISTS cflags)
    if(f MATCHES "^-I(.*)")
      list(APPEND incs "${CMAKE_MATCH_1}")
    elseif(f MATCHES "^-D(.*)")
      list(APPEND defs "${CMAKE_MATCH_1}")
    else()
      list(APPEND opts "${f}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${incs})
  target_compile_definitions(${name} INTERFACE ${defs})
  target_compile_options(${name} INTERFACE ${opts})
  target_link_libraries(${name} INTERFACE ${lflags})
endfunction()

isovane_wx_target(wx::base "base")
isovane_wx_target(wx::net "net,base")
isovane_wx_target(wx::gui "std,aui,net,html,xml")
