If a Then b = 1; c = 2 Else d = 3
?Win32
x = f(1, (2 + 3)
Select x
Case 1
End Select
