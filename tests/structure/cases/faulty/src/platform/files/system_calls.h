// the file layer's system calls
