Const FromInclude=1
