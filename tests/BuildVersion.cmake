# The version a build carries (cmake/TamborelVersion.cmake), worked out from
# trees made here: two commits of a clone give two versions, each naming its
# commit; changed tracked files mark it; a tree without git, even one unpacked
# inside another clone, gives the project's version alone. And the files the
# build compiles and reads are rewritten only when the version changes.
#
#   cmake -DWORK=<scratch folder> -P BuildVersion.cmake

cmake_policy(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/TamborelVersion.cmake)

find_program(GIT git REQUIRED)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(git dir)
    execute_process(COMMAND ${GIT} -C ${dir} -c user.name=Tester -c user.email=tester@example.net
            -c commit.gpgsign=false -c init.defaultBranch=main ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} in ${dir}: ${error}")
    endif()
    set(git_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_version case_name dir wanted)
    tamborel_version_of(version ${dir} 2.3.4)
    if(NOT version STREQUAL wanted)
        message(SEND_ERROR "${case_name}: version \"${version}\", not \"${wanted}\"")
    endif()
endfunction()

# A clone, at its first and its second commit.
set(clone ${WORK}/clone)
file(MAKE_DIRECTORY ${clone})
git(${clone} init -q)
file(WRITE ${clone}/tracked.txt "first\n")
git(${clone} add tracked.txt)
git(${clone} commit -q -m first)
git(${clone} rev-parse HEAD)
string(SUBSTRING "${git_output}" 0 12 first_commit)
expect_version("first commit" ${clone} "2.3.4+g${first_commit}")
tamborel_version_of(first_version ${clone} 2.3.4)

file(WRITE ${clone}/tracked.txt "second\n")
expect_version("first commit, tracked file changed" ${clone} "2.3.4+g${first_commit}.dirty")
git(${clone} commit -q -a -m second)
git(${clone} rev-parse HEAD)
string(SUBSTRING "${git_output}" 0 12 second_commit)
expect_version("second commit" ${clone} "2.3.4+g${second_commit}")
tamborel_version_of(second_version ${clone} 2.3.4)
if(first_version STREQUAL second_version)
    message(SEND_ERROR "two commits give the same version, ${first_version}")
endif()

# Untracked files (a build folder inside the clone) are not changes.
file(WRITE ${clone}/untracked.txt "built\n")
expect_version("second commit, untracked file" ${clone} "2.3.4+g${second_commit}")

# A folder of the clone is not the clone.
file(MAKE_DIRECTORY ${clone}/exported)
expect_version("a tree inside another clone" ${clone}/exported "2.3.4")

# An exported tree: no git at all.
file(MAKE_DIRECTORY ${WORK}/export)
file(WRITE ${WORK}/export/tracked.txt "second\n")
expect_version("exported tree" ${WORK}/export "2.3.4")

# The build's files: rewritten when the version changes, left alone (their
# times kept, so nothing relinks) when it does not.
set(out ${WORK}/version)
tamborel_write_version_files(${out} "2.3.4+g${first_commit}")
file(READ ${out}/version.txt text)
if(NOT text STREQUAL "2.3.4+g${first_commit}\n")
    message(SEND_ERROR "version.txt holds \"${text}\"")
endif()
file(READ ${out}/TamborelBuildVersion.cpp source)
string(FIND "${source}" "tamborelBuildVersion[] = \"2.3.4+g${first_commit}\";" at)
if(at EQUAL -1)
    message(SEND_ERROR "TamborelBuildVersion.cpp does not define the version: ${source}")
endif()
# Dated long ago, then written again with the same version: still that old.
find_program(TOUCH touch REQUIRED)
foreach(file version.txt TamborelBuildVersion.cpp)
    execute_process(COMMAND ${TOUCH} -d @1000000000 ${out}/${file} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot date ${out}/${file}")
    endif()
endforeach()
tamborel_write_version_files(${out} "2.3.4+g${first_commit}")
foreach(file version.txt TamborelBuildVersion.cpp)
    file(TIMESTAMP ${out}/${file} written "%s" UTC)
    if(NOT written STREQUAL "1000000000")
        message(SEND_ERROR "${file} was rewritten with the same version")
    endif()
endforeach()
tamborel_write_version_files(${out} "2.3.4+g${second_commit}")
file(READ ${out}/version.txt text)
if(NOT text STREQUAL "2.3.4+g${second_commit}\n")
    message(SEND_ERROR "version.txt holds \"${text}\" after the version changed")
endif()
