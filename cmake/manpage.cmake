# Turns a scdoc manual page into roff and a copy compressed as Debian keeps manual pages
# (gzip -9 without a name or time stamp, so the same page gives the same bytes).
# cmake -DSCDOC=... -DGZIP=... -DSOURCE=page.1.scd -DPAGE=page.1 -P manpage.cmake
# writes PAGE and PAGE.gz.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${PAGE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE ${PAGE})
    message(FATAL_ERROR "scdoc could not read ${SOURCE}")
endif()
execute_process(COMMAND ${GZIP} -9 -n -c ${PAGE} OUTPUT_FILE ${PAGE}.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE ${PAGE}.gz)
    message(FATAL_ERROR "gzip could not compress ${PAGE}")
endif()
